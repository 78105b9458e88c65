// TimelineItem: the root of every drawable item of the timeline, with the text attributes all
// share.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/CalendarDate.h"

#include "services/ScriptRunner.h"
#include "ui/TextLayout.h"

namespace tw {

class AddressBook;
class CalendarColours;
class ScriptRunner;
class Event;

// What a double click needs of the world: the runner that shows items and people, the address
// book that knows each card's file and name (none: neither is known), and the full-screen view's
// closing (none: the application's full-screen view state closes it).
struct DoubleClickServices {
  ScriptRunner* runner = nullptr;
  const AddressBook* addressBook = nullptr;
  std::function<void()> closeFullScreenView;
};

// What a double click on an item asks the runner for: the item shown (the calendar command) or,
// for a birthday of the address book, the person (the contacts command); neither when there is
// nothing to show.
struct DoubleClickRequest {
  std::optional<ScriptRequest> item;
  std::optional<PersonRequest> person;
};

class TimelineItem {
 public:
  virtual ~TimelineItem() = default;

  // The one set of text attributes of the process (the 12-point system font, white, natural
  // alignment, wrapping at word boundaries), made on first use; every call answers the same set.
  // Users set the colour before drawing.
  static TextAttributes& sharedDateFontAttibutes();

  // The kind of calendar item the cell stands for in a script: "events" here.
  virtual std::string scriptTextItem() const { return "events"; }
  // The item's calendar colours, uid and calendar event (Event); none, "" and none here.
  virtual std::shared_ptr<CalendarColours> calendarColours() const { return nullptr; }
  virtual std::string uid() const { return {}; }
  virtual std::shared_ptr<Event> icalEvent() const { return nullptr; }
  // The path of the calendar file the item was read from; "" when it has none.
  virtual std::string file() const { return {}; }

  // Double click (panels/ShowItemScript.cpp).
  // The start of the item's occurrence (getStart), for a recurring event's date script; none
  // here.
  virtual std::optional<CalendarDate> occurrenceStart() const { return std::nullopt; }
  // The item script and the date script with their placeholders.
  const std::string& scriptTextFormat() const;
  const std::string& scriptTextFormatForRecurringEvents() const;
  // Shows the item: a birthday of the address book (never a uid alone) shows the person's card (the
  // full-screen view stays); anything else hands the script and its parts to the runner and closes
  // the full-screen view. Without a uid and a calendar (a panel with no selected row) it does
  // nothing.
  void doDoubleClick(const DoubleClickServices& services) const;
  // What doDoubleClick hands the runner, with the cards of the address book (none: a person's
  // file and name are not known).
  DoubleClickRequest doubleClickRequest(const AddressBook* addressBook) const;
};

}  // namespace tw
