/*
 * Double-clicks cells that stand for a calendar item and looks at what reaches a recording script
 * runner. doDoubleClick takes its collaborators from a DoubleClickServices value and chooses
 * between three results: a script that shows the item, a script that shows the day of a recurring
 * event, or a request for a person's card. The first two also close the full-screen view; the card
 * leaves it open. Without an item, nothing happens.
 */
#include <gtest/gtest.h>

#include "base/DateFormatter.h"
#include "base/TimeZone.h"
#include "calendar/AddressBook.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarColours.h"
#include "calendar/CalendarStore.h"
#include "calendar/Event.h"
#include "headless/RecordingScriptRunner.h"
#include "panels/ShowItemScript.h"
#include "panels/TimelineItem.h"
#include "services/ScriptRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// A cell standing for one item of a calendar.
struct ItemCell : TimelineItem {
  // A cell made without further values has a kind but no uid, colours, event or start, which is
  // the state of a panel with no row selected.
  std::string item = "events";
  std::shared_ptr<CalendarColours> colours;
  std::string itemUid;
  std::shared_ptr<Event> event;
  std::optional<CalendarDate> start;
  std::string scriptTextItem() const override { return item; }
  std::shared_ptr<CalendarColours> calendarColours() const override { return colours; }
  std::string uid() const override { return itemUid; }
  std::shared_ptr<Event> icalEvent() const override { return event; }
  std::optional<CalendarDate> occurrenceStart() const override { return start; }
};

class DoubleClickTest : public ::testing::Test {
 protected:
  // An empty rule gives a one-off event, and an RRULE line makes it recur. The parser returns
  // components of several kinds, so the first that is an Event is picked; the result is null if
  // there is none.
  std::shared_ptr<Event> parse(const std::string& rule) {
    std::vector<std::string> lines{"BEGIN:VEVENT", "UID:weekly", "SUMMARY:Yoga",
                                   "DTSTART:20261218T180000Z", "DTEND:20261218T190000Z"};
    if (!rule.empty()) lines.push_back(rule);
    lines.push_back("END:VEVENT");
    for (const auto& component : CalendarStore::parseLines(lines, calendar_))
      if (auto event = std::dynamic_pointer_cast<Event>(component)) return event;
    return nullptr;
  }
  std::shared_ptr<Event> birthdayEvent() {
    return std::make_shared<BirthdayEvent>(
        std::make_shared<CalendarColours>("#0E61B9", "Birthdays"), "Ada",
        CalendarDate(0, TimeZone::defaultZone()));
  }
  ItemCell cell(std::string uid) {
    ItemCell made;
    made.colours = std::make_shared<CalendarColours>("#0E61B9", "Work-Key");
    made.itemUid = std::move(uid);
    return made;
  }
  // The pointers lead to members of the fixture, so the value is only good during the test.
  // Closing the view is merely counted.
  DoubleClickServices services() {
    DoubleClickServices made;
    made.runner = &runner_;
    made.addressBook = &book_;
    made.closeFullScreenView = [this] { ++closed_; };
    return made;
  }

  test::ScopedEnv tz_{"TZ", "UTC"};
  test::ScopedEnv locale_{"LC_ALL", "C"};
  Calendar calendar_{"Work-Key", true, "", "#0E61B9"};
  RecordingScriptRunner runner_;
  AddressBook book_;
  int closed_ = 0;
};

TEST_F(DoubleClickTest, AnEventOrTodoShowsItsItemAndClosesTheHotKeyView) {
  ItemCell event = cell("E-1");
  event.event = parse("");
  event.doDoubleClick(services());
  ItemCell todo = cell("T-\"7\"\\");
  todo.item = "todos";
  todo.doDoubleClick(services());
  ASSERT_EQ(runner_.scripts.size(), 2u);
  const ScriptRequest& e = runner_.scripts[0];
  EXPECT_EQ(e.scriptText, ShowItemScript::itemScript("Work-Key", "events", "E-1"));
  EXPECT_EQ(e.calendarKey, "Work-Key");
  EXPECT_EQ(e.kind, "event");
  EXPECT_EQ(e.uid, "E-1");
  EXPECT_EQ(e.date, "");
  const ScriptRequest& t = runner_.scripts[1];
  EXPECT_EQ(t.kind, "todo");
  EXPECT_EQ(t.uid, "T-\"7\"\\");  // the runner gets the uid as it is
  EXPECT_NE(t.scriptText.find("show (first todos of theCalendar whose uid is \"T-\\\"7\\\"\\\\\")"),
            std::string::npos);
  // One for each of the two clicks.
  EXPECT_EQ(closed_, 2);
  EXPECT_EQ(event.scriptTextFormat(), ShowItemScript::scriptTextFormat());
}

// The date is formatted with %x, which follows the locale; LC_ALL=C from the fixture makes it
// 12/18/26. The script asks for noon on that day, not for the start at 18:00, as it only has to
// bring up the right day. The exact start travels separately in the request's date, where the
// offset +00:00 relies on the default zone being UTC.
TEST_F(DoubleClickTest, ARecurringEventShowsItsOccurrencesDay) {
  TimeZone::resetDefault();
  ItemCell occurrence = cell("weekly");
  occurrence.event = parse("RRULE:FREQ=WEEKLY");
  ASSERT_TRUE(occurrence.event && occurrence.event->recurs());
  occurrence.start = CalendarDate(1797616800, TimeZone::defaultZone());  // 2026-12-18 18:00Z
  occurrence.doDoubleClick(services());
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].scriptText,
            ShowItemScript::recurringEventScript(formatCalendarDate(*occurrence.start, "%x")));
  EXPECT_NE(runner_.scripts[0].scriptText.find("view calendar at date \"12/18/26 12:00 PM\""),
            std::string::npos);
  EXPECT_EQ(runner_.scripts[0].date, "2026-12-18T18:00:00+00:00");
  EXPECT_EQ(closed_, 1);
}

TEST_F(DoubleClickTest, ABirthdayShowsThePersonsCardAndLeavesTheHotKeyView) {
  AddressBookPerson ada;
  ada.firstName = "Ada";
  ada.lastName = "Lovelace";
  ada.uid = "ada-uid";
  ada.file = "/home/u/.contacts/ada.vcf";
  book_.addPerson(ada);
  ItemCell birthday = cell("addressbook://ada-uid");
  birthday.event = birthdayEvent();
  birthday.doDoubleClick(services());
  ItemCell stranger = cell("addressbook://nobody");
  stranger.event = birthdayEvent();
  stranger.doDoubleClick(services());
  EXPECT_TRUE(runner_.scripts.empty());
  ASSERT_EQ(runner_.people.size(), 2u);
  EXPECT_EQ(runner_.people[0].uid, "ada-uid");
  EXPECT_EQ(runner_.people[0].file, "/home/u/.contacts/ada.vcf");
  EXPECT_EQ(runner_.people[0].name, "Ada Lovelace");
  EXPECT_EQ(runner_.people[1].uid, "nobody");
  EXPECT_EQ(runner_.people[1].file, "");
  EXPECT_EQ(closed_, 0);
}

// The address book does hold this uid, so a choice made by the prefix would find a card. The type
// of the event has to decide: only a birthday event leads to a person, while a parsed one keeps
// its uid unchanged and gets the ordinary script.
TEST_F(DoubleClickTest, ACalendarEventIsNoPersonWhateverItsUidSays) {
  AddressBookPerson ada;
  ada.uid = "ada-uid";
  book_.addPerson(ada);
  ItemCell forged = cell("addressbook://ada-uid");
  forged.event = parse("");
  forged.doDoubleClick(services());
  EXPECT_TRUE(runner_.people.empty());
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].uid, "addressbook://ada-uid");
  EXPECT_EQ(runner_.scripts[0].kind, "event");
}

// No script, no card, and the view stays open as well, since a click that shows nothing must not
// close it.
TEST_F(DoubleClickTest, APanelWithoutASelectedRowDoesNothing) {
  ItemCell empty;
  empty.doDoubleClick(services());
  EXPECT_TRUE(runner_.scripts.empty());
  EXPECT_TRUE(runner_.people.empty());
  EXPECT_EQ(closed_, 0);
}

}  // namespace
}  // namespace tw
