// The iCalendar reader: file reading, unfolding, nesting, the misplaced-marker messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/LogCapture.h"
#include "calendar/Alarm.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

using test::fixture;
using test::isoOrNone;

// "E:summary" or "T:summary", with the alarms' summaries in brackets when there are any.
std::string describe(const std::shared_ptr<Component>& component) {
  std::string text = std::dynamic_pointer_cast<Todo>(component)    ? "T:"
                     : std::dynamic_pointer_cast<Event>(component) ? "E:"
                                                                   : "?:";
  text += component->summary();
  if (!component->alarms().empty()) {
    text += "[";
    for (std::size_t i = 0; i < component->alarms().size(); ++i)
      text += (i ? "," : "") + component->alarms()[i]->summary();
    text += "]";
  }
  return text;
}

std::vector<std::string> describe(const ComponentList& components) {
  std::vector<std::string> result;
  for (const auto& component : components) result.push_back(describe(component));
  return result;
}

class ReaderTest : public ::testing::Test {
 protected:
  std::optional<ComponentList> read(const std::string& name) {
    return CalendarStore::scanDocument(fixture("ics/" + name), calendar_);
  }
  ComponentList parse(const std::vector<std::string>& lines) {
    return CalendarStore::parseLines(lines, calendar_);
  }

  test::ZoneGuard zone_{"Asia/Tokyo"};
  Calendar calendar_{"reader-test", true, "", "#0E61B9"};
};

// --- reading the file ------------------------------------------------------------------------

TEST_F(ReaderTest, FilesThatCannotBeUsedGiveNoneAndLogNothing) {
  test::TempDir dir;
  const std::pair<std::string, std::string> unusable[] = {
      {"empty.ics", ""},
  };
  LogCapture log;
  for (const auto& [name, bytes] : unusable)
    EXPECT_FALSE(CalendarStore::scanDocument(dir.write(name, bytes), calendar_)) << name;
  EXPECT_FALSE(CalendarStore::scanDocument(dir.file("missing.ics"), calendar_));
  EXPECT_FALSE(CalendarStore::scanDocument(dir.path(), calendar_));  // a folder

  // A FIFO named .ics would block a plain read for ever; it is not a regular file.
  ASSERT_EQ(mkfifo(dir.file("pipe.ics").c_str(), 0600), 0);
  EXPECT_FALSE(CalendarStore::scanDocument(dir.file("pipe.ics"), calendar_));
  EXPECT_FALSE(CalendarStore::scanDocument("/dev/zero", calendar_));
  EXPECT_TRUE(log.lines().empty());

  // Valid UTF-8, with or without a byte-order mark, is read; so is a file without components.
  auto valid = CalendarStore::scanDocument(
      dir.write("bom.ics",
                "\xEF\xBB\xBF"
                "BEGIN:VEVENT\nSUMMARY:\xE2\x82\xAC \xF0\x9F\x93\x85\nEND:VEVENT\n"),
      calendar_);
  ASSERT_TRUE(valid);
  EXPECT_EQ(describe(*valid), std::vector<std::string>{"E:\xE2\x82\xAC \xF0\x9F\x93\x85"});
  auto none =
      CalendarStore::scanDocument(dir.write("calendar-only.ics", "BEGIN:VCALENDAR\n"), calendar_);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST_F(ReaderTest, BytesThatAreNotUtf8AreReadAsWindows1252WithOneLineNamingTheFile) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string summary;
  } cases[] = {
      {"latin1.ics", "SUMMARY:Caf\xE9 \x93Mittag\x94",
       "Caf\xC3\xA9 \xE2\x80\x9CMittag\xE2\x80\x9D"},
      {"overlong.ics", "SUMMARY:\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate.ics", "SUMMARY:\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"beyond.ics", "SUMMARY:\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      // Valid sequences stay as they are beside the stray byte.
      {"mixed.ics", "SUMMARY:\xE2\x82\xAC \xA3", "\xE2\x82\xAC \xC2\xA3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    std::string path = dir.write(c.name, "BEGIN:VEVENT\nUID:u\n" + c.bytes + "\nEND:VEVENT\n" +
                                             "BEGIN:VEVENT\nSUMMARY:second\nEND:VEVENT\n");
    auto components = CalendarStore::scanDocument(path, calendar_);
    ASSERT_TRUE(components);
    EXPECT_EQ(describe(*components), (std::vector<std::string>{"E:" + c.summary, "E:second"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
  }
  // A sequence cut short at the end is read the same way.
  auto cut = CalendarStore::scanDocument(
      dir.write("truncated.ics", "BEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT\n\xE2\x82"), calendar_);
  ASSERT_TRUE(cut);
  EXPECT_EQ(describe(*cut), std::vector<std::string>{"E:x"});
}

TEST_F(ReaderTest, TextLevelUnfolding) {
  auto components = read("folding.ics");
  ASSERT_TRUE(components);
  ASSERT_EQ(components->size(), 3u);
  const auto& first = (*components)[0];
  // One space of each continuation goes; a second space stays.
  EXPECT_EQ(first->summary(),
            "A summary that is folded twice and\xC3\xA9"
            "crit in two lines");
  EXPECT_EQ(first->specialEventDurationDays(), 14);  // the fold cut "weeks" in two
  EXPECT_EQ(isoOrNone(first->dateStart()), "2008-03-15T09:30:00+00:00");
  // LF alone ends a line; a tab does not continue one.
  EXPECT_EQ((*components)[1]->summary(), "Tab");
  EXPECT_TRUE((*components)[1]->allDayEvent());
  // A lone CR ends nothing; the last line without a line end is kept.
  EXPECT_EQ((*components)[2]->summary(), "lone\rCR");
  EXPECT_EQ((*components)[2]->uidText(), "fold-3");
}

TEST_F(ReaderTest, TextEndsAndEmptyLines) {
  auto count = [&](std::string_view text) {
    auto components = CalendarStore::scanText(text, calendar_);
    return components ? static_cast<int>(components->size()) : -1;
  };
  EXPECT_EQ(count("BEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT"), 1);
  EXPECT_EQ(count("BEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n\r\n"), 1);
  // An empty content line makes the component exist; a bare BEGIN/END pair makes nothing.
  EXPECT_EQ(count("BEGIN:VEVENT\n\nEND:VEVENT\n"), 1);
  EXPECT_EQ(count("BEGIN:VEVENT\nEND:VEVENT\n"), 0);
  // A fold joins a marker to the line before it, so the component never ends.
  EXPECT_EQ(count("BEGIN:VEVENT\nSUMMARY:x\n END:VEVENT\n"), 0);
  // A continuation line makes a marker out of two halves.
  EXPECT_EQ(count("BEGIN:VEV\r\n ENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n"), 1);
  EXPECT_EQ(count("\n"), 0);
  EXPECT_EQ(count(" "), 0);
  EXPECT_EQ(count(""), -1);
}

TEST(ReaderUnfold, LineLevelUnfolding) {
  using Lines = std::vector<std::string>;
  const std::pair<Lines, Lines> cases[] = {
      {{}, {}},
      {{"A"}, {"A"}},
      {{"DESCRIPTION:one", " two", "  three"}, {"DESCRIPTION:onetwo three"}},
      {{"A", "", "B"}, {"A", "B"}},         // every empty line goes
      {{"A", "", " b", "C"}, {"Ab", "C"}},  // joined across the empty line
      {{"A", "\tb"}, {"A", "\tb"}},         // a tab is no continuation
      {{" a", " b"}, {" ab"}},              // the first line is not looked at
      {{"", " x", ""}, {"x"}},
      {{"A", " "}, {"A"}},
  };
  for (auto [lines, expected] : cases) {
    Lines before = lines;
    CalendarStore::unfold(lines);
    EXPECT_EQ(lines, expected) << testing::PrintToString(before);
  }
}

// --- nesting ---------------------------------------------------------------------------------

TEST_F(ReaderTest, NestingKeepsEventsAndTodosInTheOrderTheyClose) {
  LogCapture log;
  auto components = read("nesting.ics");
  ASSERT_TRUE(components);
  EXPECT_EQ(describe(*components),
            (std::vector<std::string>{"E:First event", "T:First todo", "E:Second event"}));
  EXPECT_TRUE(log.lines().empty());
  for (const auto& component : *components)
    EXPECT_EQ(component->calendarColours(), calendar_.calendarColours());
}

TEST_F(ReaderTest, MisplacedMarkersAreLoggedAndCloseTheComponent) {
  LogCapture log;
  auto components = read("misplaced.ics");
  ASSERT_TRUE(components);
  EXPECT_EQ(describe(*components),
            (std::vector<std::string>{"E:A", "E:C", "E:E", "T:F", "T:H", "T:I"}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Have found BEGIN:VALARM without enclosing component.",
                             "Have a BEGIN:VEVENT while reading an event.",
                             "Have a BEGIN:VTODO while reading an event.",
                             "Have an END:VTODO while reading an event.",
                             "Have a BEGIN:VEVENT while reading a todo.",
                             "Have an END:VEVENT while reading a todo.",
                             "Have a BEGIN:VTODO while reading a todo.",
                         }));
}

TEST_F(ReaderTest, AlarmsAreHandedToTheirComponent) {
  LogCapture log;
  auto components = read("alarms.ics");
  ASSERT_TRUE(components);
  EXPECT_EQ(describe(*components), (std::vector<std::string>{
                                       "E:Two alarms[first,second]", "E:Nested begin[outer,inner]",
                                       "E:Unended in event[open]", "T:Unended in todo[open]",
                                       "E:Alarm first",  // its alarm came before the event existed
                                       "T:Empty alarm",  // an alarm without lines is never made
                                   }));
  EXPECT_TRUE(log.lines().empty());
  // Alarms read their lines with the base rules and have no colours.
  const auto& alarm = (*components)[0]->alarms()[0];
  EXPECT_EQ(alarm->calendarColours(), nullptr);
  EXPECT_DOUBLE_EQ(alarm->getDuration(), 0);
}

TEST_F(ReaderTest, ComponentsStillOpenAtTheEndAreDropped) {
  LogCapture log;
  EXPECT_TRUE(parse({"BEGIN:VEVENT", "SUMMARY:open"}).empty());
  EXPECT_TRUE(parse({"BEGIN:VTODO", "SUMMARY:open", "BEGIN:VALARM", "SUMMARY:a"}).empty());
  EXPECT_TRUE(parse({}).empty());
  EXPECT_TRUE(parse({"END:VEVENT", "END:VTODO", "END:VALARM", ""}).empty());
  EXPECT_EQ(
      describe(parse({"BEGIN:VEVENT", "SUMMARY:A", "BEGIN:VEVENT", "SUMMARY:B", "END:VEVENT"})),
      std::vector<std::string>{"E:A"});
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Have a BEGIN:VEVENT while reading an event."});
}

// Broken exporters write events that end before they start: each is read as lasting no time
// (whichever of DTSTART and DTEND comes first, a negative DURATION too), and the file says so
// in one line; an all-day event ending on its own day reads as one without an end.
TEST_F(ReaderTest, EventsEndingBeforeTheyStartLastNoTimeAndTheFileSaysSoOnce) {
  LogCapture log;
  const ComponentList components = parse({
      "BEGIN:VEVENT",
      "SUMMARY:Start first",
      "DTSTART:20260610T120000Z",
      "DTEND:20260610T110000Z",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "SUMMARY:End first",
      "DTEND:20260610T110000Z",
      "DTSTART:20260610T120000Z",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "SUMMARY:Negative",
      "DTSTART:20260610T120000Z",
      "DURATION:-PT1H",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "SUMMARY:Weekly",
      "DTSTART:20260610T120000Z",
      "DTEND:20260610T100000Z",
      "RRULE:FREQ=WEEKLY;COUNT=3",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "SUMMARY:Days back",
      "DTSTART;VALUE=DATE:20260612",
      "DTEND;VALUE=DATE:20260610",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "SUMMARY:Same day",
      "DTSTART;VALUE=DATE:20260612",
      "DTEND;VALUE=DATE:20260612",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "SUMMARY:Fine",
      "DTSTART:20260610T120000Z",
      "DTEND:20260610T130000Z",
      "END:VEVENT",
  });
  ASSERT_EQ(components.size(), 7u);
  const CalendarDate from(1780000000, TimeZone::utc()), to(1790000000, TimeZone::utc());
  for (const auto& component : components) {
    SCOPED_TRACE(component->summary());
    OccurrenceList occurrences;
    component->getEventsBetween(from, to, occurrences);
    ASSERT_FALSE(occurrences.empty());
    for (const auto& occurrence : occurrences) {
      const double length = occurrence->getEnd().secondsSince(occurrence->getStart());
      EXPECT_EQ(length, component->summary() == "Fine" ? 3600 : 0);
    }
  }
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "The event 'Start first' and 4 more of its file end before they "
                             "start (DTEND before DTSTART): read as lasting no time"});
  log.clear();
  parse({"BEGIN:VEVENT", "SUMMARY:Alone", "DTSTART:20260610T120000Z", "DTEND:20260610T110000Z",
         "END:VEVENT"});
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "The event 'Alone' ends before it starts (DTEND before DTSTART): "
                             "read as lasting no time"});
}

// --- a real-world file -----------------------------------------------------------------------

TEST_F(ReaderTest, RealWorldFile) {
  LogCapture log;
  auto components = read("realworld.ics");
  ASSERT_TRUE(components);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(describe(*components),
            (std::vector<std::string>{
                "E:Budget review, Q3[]",  // the alarm has no summary
                "E:Stand-up[Alarm notification,]",
                "E:Stand-up (moved for the all-hands)",
                "E:Independence Day",
                "E:Book club[]",
                "E:Night shift handover",
                "T:Submit travel expenses[]",
                "T:Prepare slides",
            }));
  ASSERT_EQ(components->size(), 8u);
  for (const auto& component : *components)
    EXPECT_EQ(component->calendarColours(), calendar_.calendarColours());

  // Outlook: a quoted Windows zone name, attendees with quoted names, a long folded description.
  const auto& review = (*components)[0];
  EXPECT_EQ(review->uidText(),
            "040000008200E00074C5B7101A82E0080000000010F1A6E5A5D9C901000000000000000010000000");
  EXPECT_EQ(isoOrNone(review->dateStart()), "2009-06-02T10:00:00+02:00");
  EXPECT_EQ(isoOrNone(review->dateEnd()), "2009-06-02T11:30:00+02:00");
  EXPECT_DOUBLE_EQ(review->getDuration(), 5'400);
  EXPECT_FALSE(review->allDayEvent());
  EXPECT_EQ(review->rFrequency(), 0);
  EXPECT_EQ(review->specialEventDurationDays(), 14);
  EXPECT_EQ(review->specialEventDurationMonths(), 0);

  // Google: a weekly rule with exclusions listed by comma, and an override of one occurrence.
  const auto& standUp = (*components)[1];
  EXPECT_EQ(standUp->uidText(), "7kukuqrfedlm2f9t0vnd0gk5tq@google.com");
  EXPECT_EQ(isoOrNone(standUp->dateStart()), "2009-01-05T09:00:00+01:00");
  EXPECT_EQ(standUp->dateStart()->zone().name(), "Europe/Berlin");
  EXPECT_DOUBLE_EQ(standUp->getDuration(), 900);
  EXPECT_EQ(standUp->rFrequency(), 2);
  EXPECT_EQ(standUp->rWeekDayStart(), 1);
  EXPECT_EQ(standUp->rDays(), (std::array<bool, 7>{false, true, false, true, false, true, false}));
  EXPECT_EQ(isoOrNone(standUp->rUntilDate()), "2009-12-31T22:59:59+00:00");
  std::vector<std::string> exdates;
  for (const auto& date : standUp->exdates()) exdates.push_back(date.iso8601());
  EXPECT_EQ(exdates,
            (std::vector<std::string>{"2009-01-07T09:00:00+01:00", "2009-01-09T09:00:00+01:00",
                                      "2009-04-13T09:00:00+02:00"}));
  EXPECT_EQ(standUp->specialEventDurationDays(), 0);
  EXPECT_FALSE(standUp->recurrenceDate());

  const auto& moved = (*components)[2];
  EXPECT_EQ(moved->uid(), standUp->uid());
  EXPECT_EQ(isoOrNone(moved->recurrenceDate()), "2009-01-12T09:00:00+01:00");
  EXPECT_EQ(isoOrNone(moved->dateStart()), "2009-01-12T10:00:00+01:00");

  // A floating all-day date is local midnight.
  const auto& holiday = (*components)[3];
  EXPECT_TRUE(holiday->allDayEvent());
  EXPECT_EQ(isoOrNone(holiday->dateStart()), "2009-07-04T00:00:00+09:00");
  EXPECT_DOUBLE_EQ(holiday->getDuration(), 86'399);
  EXPECT_EQ(holiday->rFrequency(), 4);
  EXPECT_EQ(holiday->rByMonth(), std::vector<std::string>{"7"});
  EXPECT_EQ(holiday->rByMonthDay(), std::vector<std::string>{"4"});

  // Mozilla: a prefixed zone id, a duration, a monthly rule on the second Tuesday.
  const auto& bookClub = (*components)[4];
  EXPECT_EQ(isoOrNone(bookClub->dateStart()), "2009-03-10T18:30:00-04:00");
  EXPECT_EQ(bookClub->dateStart()->zone().name(), "America/New_York");
  EXPECT_DOUBLE_EQ(bookClub->getDuration(), 6'300);
  EXPECT_EQ(bookClub->rFrequency(), 3);
  EXPECT_EQ(bookClub->rCount(), 10);
  EXPECT_EQ(bookClub->rOrdWeek(), 2);
  EXPECT_TRUE(bookClub->rDays()[2]);

  // A Windows zone on the night the clocks go back: 01:30 is the first of the two.
  const auto& night = (*components)[5];
  EXPECT_EQ(isoOrNone(night->dateStart()), "2009-11-01T01:30:00-07:00");
  EXPECT_EQ(isoOrNone(night->dateEnd()), "2009-11-01T02:30:00-08:00");
  EXPECT_DOUBLE_EQ(night->getDuration(), 7'200);

  auto expenses = std::dynamic_pointer_cast<Todo>((*components)[6]);
  ASSERT_TRUE(expenses);
  EXPECT_EQ(isoOrNone(expenses->dateDue()), "2009-06-15T00:00:00+09:00");
  EXPECT_EQ(expenses->priority(), 1);
  EXPECT_FALSE(expenses->dateCompleted());

  auto slides = std::dynamic_pointer_cast<Todo>((*components)[7]);
  ASSERT_TRUE(slides);
  EXPECT_EQ(isoOrNone(slides->dateDue()), "2009-06-01T17:00:00+02:00");
  EXPECT_EQ(isoOrNone(slides->dateCompleted()), "2009-06-01T12:00:00+00:00");
  EXPECT_EQ(slides->priority(), 9);
}

}  // namespace
}  // namespace tw
