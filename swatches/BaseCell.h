// BaseCell: the root of every drawable item of the timeline, with the text attributes all share.
#pragma once

#include <memory>
#include <string>

#include "platform/TextLayout.h"

namespace tw {

class CalendarColours;
class iCalEvent;

class BaseCell {
 public:
  virtual ~BaseCell() = default;

  // The one set of text attributes of the process (the 12-point system font, white, natural
  // alignment, wrapping at word boundaries), made on first use; every call answers the same set.
  // Users set the colour before drawing.
  static TextAttributes& sharedDateFontAttibutes();

  // The kind of calendar item the cell stands for in a script: "events" here.
  virtual std::string scriptTextItem() const { return "events"; }
  // The item's calendar colours, uid and calendar event (iCalEvent); none, "" and none here.
  virtual std::shared_ptr<CalendarColours> calendarColours() const { return nullptr; }
  virtual std::string uid() const { return {}; }
  virtual std::shared_ptr<iCalEvent> icalEvent() const { return nullptr; }
};

}  // namespace tw
