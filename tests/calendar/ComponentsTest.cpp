// Components: property dispatch, dates, durations, text values, the special-event keyword.
#include <gtest/gtest.h>

#include <cmath>

#include "calendar/Alarm.h"
#include "calendar/CalendarColours.h"
#include "calendar/Event.h"
#include "calendar/Todo.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

using test::componentFrom;
using test::isoOrNone;
using test::ZoneGuard;

// Fixes the local zone, so a date without a zone has a known offset: -04:00 in mid-March 2008,
// when summer time had begun, and -05:00 in January and February.
class ComponentsTest : public ::testing::Test {
 protected:
  ZoneGuard zone_{"America/New_York"};
};

// --- dates -----------------------------------------------------------------------------------

struct DateCase {
  // What follows the property name once the line is split: parameters first, then the value.
  std::vector<std::string> fields;
  std::string iso;   // "none" when no date
  std::string zone;  // the zone the date keeps ("" to skip)
};

// The value is read by position: eight characters of date, "T" at index 8, then two each for hour,
// minute and second. A part counts only when both its characters are there, otherwise it is 0, so
// "20080315T093" gives 09:00. A closing "Z" means UTC and beats a TZID, as the Paris row ending in
// "Z" shows.
TEST_F(ComponentsTest, DateValuesReadTheirParametersZonesAndCharacterPositions) {
  const DateCase cases[] = {
      {{"VALUE=DATE", "20080315"}, "2008-03-15T00:00:00-04:00", "America/New_York"},
      {{"20080315"}, "2008-03-15T00:00:00-04:00", "America/New_York"},
      {{"TZID=Europe/Paris", "20080315T093000"}, "2008-03-15T09:30:00+01:00", "Europe/Paris"},
      {{"TZID=Europe/Paris", "20080315T093000Z"}, "2008-03-15T09:30:00+00:00", "UTC"},
      {{"20080315T093000Z"}, "2008-03-15T09:30:00+00:00", "UTC"},
      {{"20080315T093012"}, "2008-03-15T09:30:12-04:00", ""},
      {{"20080315T0930"}, "2008-03-15T09:30:00-04:00", ""},    // 13 characters: no seconds
      {{"20080315T09"}, "2008-03-15T09:00:00-04:00", ""},      // 11 characters: the hour only
      {{"20080315T0"}, "2008-03-15T00:00:00-04:00", ""},       // 10 characters: no time
      {{"20080315X093000"}, "2008-03-15T00:00:00-04:00", ""},  // no "T": no time
      {{"20080315T093"}, "2008-03-15T09:00:00-04:00", ""},     // 12 characters: minute needs 13
      {{"20080315T09301"}, "2008-03-15T09:30:00-04:00", ""},   // 14: second needs 15
      {{"2008031"}, "none", ""},
      {{""}, "none", ""},
      {{}, "none", ""},
      {{"TZID=Europe/Paris"}, "none", ""},
      {{"VALUE=DATE"}, "none", ""},
      {{"Z"}, "none", ""},
      {{"TZID=Europe/Paris", ""}, "none", ""},
      // Zone names the database lacks as written but that plainly name a known zone.
      {{"TZID=\"Europe/Berlin\"", "20090602T100000"}, "2009-06-02T10:00:00+02:00", "Europe/Berlin"},
      {{"TZID=W. Europe Standard Time", "20090602T100000"}, "2009-06-02T10:00:00+02:00", ""},
      {{"TZID=Pacific Standard Time", "20090602T100000"}, "2009-06-02T10:00:00-07:00", ""},
      {{"TZID=\"Pacific Standard Time\"", "20090602T100000"}, "2009-06-02T10:00:00-07:00", ""},
      {{"TZID=/mozilla.org/20070129_1/Europe/Berlin", "20090602T100000"},
       "2009-06-02T10:00:00+02:00",
       "Europe/Berlin"},
      {{"TZID=/freeassociation.sourceforge.net/Tzfile/Europe/Berlin", "20090602T100000"},
       "2009-06-02T10:00:00+02:00",
       "Europe/Berlin"},
      {{"TZID=/softwarestudio.org/Olson_20011030_5/America/Argentina/Buenos_Aires",
        "20090602T100000"},
       "2009-06-02T10:00:00-03:00",
       "America/Argentina/Buenos_Aires"},
      // Every way of naming a zone reads the system's zone: Mexico City has kept standard time
      // all year since 2022, which ICU's older data does not know.
      {{"TZID=America/Mexico_City", "20260610T100000"}, "2026-06-10T10:00:00-06:00", ""},
      {{"TZID=\"America/Mexico_City\"", "20260610T100000"}, "2026-06-10T10:00:00-06:00", ""},
      {{"TZID=Central Standard Time (Mexico)", "20260610T100000"}, "2026-06-10T10:00:00-06:00", ""},
      {{"TZID=/freeassociation.sourceforge.net/America/Mexico_City", "20260610T100000"},
       "2026-06-10T10:00:00-06:00",
       "America/Mexico_City"},
      {{"TZID=Mexico/General", "20260610T100000"}, "2026-06-10T10:00:00-06:00", "Mexico/General"},
      // Names only the system knows, and its folder's "posix/" copies.
      {{"TZID=America/Ciudad_Juarez", "20260110T100000"}, "2026-01-10T10:00:00-07:00", ""},
      {{"TZID=America/Coyhaique", "20260610T100000"}, "2026-06-10T10:00:00-03:00", ""},
      {{"TZID=posix/Europe/Vaduz", "20260110T100000"}, "2026-01-10T10:00:00+01:00", ""},
      // A name ICU spells otherwise than the system still reads the system's zone.
      {{"TZID=Asia/Calcutta", "20260110T100000"}, "2026-01-10T10:00:00+05:30", ""},
      // A name that would lead out of the zone folder is no zone.
      {{"TZID=../../../etc/localtime", "20090602T100000"}, "2009-06-02T10:00:00-04:00", ""},
      // Anything still unknown is read in the local zone.
      {{"TZID=Mars/Olympus_Mons", "20090602T100000"},
       "2009-06-02T10:00:00-04:00",
       "America/New_York"},
      {{"TZID=\"(GMT+01.00) Amsterdam, Berlin\"", "20090602T100000"},
       "2009-06-02T10:00:00-04:00",
       "America/New_York"},
      {{"TZID=", "20090602T100000"}, "2009-06-02T10:00:00-04:00", "America/New_York"},
  };
  for (const DateCase& c : cases) {
    // A copy is needed because getDateFrom() takes the parameters off the vector it is given, and
    // the cases are const.
    std::vector<std::string> fields = c.fields;
    std::optional<CalendarDate> date = Component::getDateFrom(fields);
    SCOPED_TRACE(testing::PrintToString(c.fields));
    EXPECT_EQ(isoOrNone(date), c.iso);
    // Rows that expect "none" have no date to ask, and rows with an empty zone check the offset
    // alone through the ISO text.
    if (date && !c.zone.empty()) {
      EXPECT_EQ(date->zone().name(), c.zone);
    }
  }
}

// The value itself stays at the front for the caller, along with whatever follows it; only the
// parameters before it are removed.
TEST_F(ComponentsTest, DateReaderTakesOnlyItsParametersOffTheFront) {
  std::vector<std::string> fields{"TZID=Europe/Paris", "20080315T093000", "rest"};
  ASSERT_TRUE(Component::getDateFrom(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"20080315T093000", "rest"}));

  // Every parameter is taken off, wherever the zone stands among them.
  std::vector<std::string> both{"VALUE=DATE-TIME", "TZID=Europe/Paris", "20080315T093000"};
  EXPECT_EQ(isoOrNone(Component::getDateFrom(both)), "2008-03-15T09:30:00+01:00");
  EXPECT_EQ(both, (std::vector<std::string>{"20080315T093000"}));
}

// Cuts a 16-character value at each length from 0 to 16. Eight characters are the least that make
// a date, so 7 gives none and 8 gives one.
TEST_F(ComponentsTest, EveryShortOrOddDateValueIsReadWithoutReachingPastItsEnd) {
  const std::string full = "20080315T093015Z";
  for (std::size_t length = 0; length <= full.size(); ++length) {
    std::vector<std::string> fields{full.substr(0, length)};
    std::optional<CalendarDate> date = Component::getDateFrom(fields);
    EXPECT_EQ(date.has_value(), length >= 8) << "length " << length;
  }
  // Each of these has at least eight bytes, so a check of the length alone does not turn it away
  // and the odd characters reach the code that reads the numbers.
  for (std::string odd : {"abcdefgh", "2008-03-15", "20081399T999999", "00000000", "-1-1-1-1",
                          "99999999T99", "2008\xC3\xA9\xC3\xA9T1", "        "}) {
    std::vector<std::string> fields{odd};
    Component::getDateFrom(fields);  // any date or none, but no fault
  }
}

// --- property dispatch -----------------------------------------------------------------------

TEST_F(ComponentsTest, TextPropertiesTakeEverythingAfterTheFirstColon) {
  auto event = componentFrom({"SUMMARY;LANGUAGE=en:Lunch\\, with Bob\\nand Al: at noon",
                              "UID:abc\\,def:ghi", "DESCRIPTION:nothing special"});
  EXPECT_EQ(event->summary(), "Lunch, with Bob and Al: at noon");
  EXPECT_EQ(event->title(), event->summary());
  EXPECT_EQ(event->uid(), std::optional<std::string>("abc\\,def:ghi"));  // no unescaping

  // A "CHARSET=UTF-8:" that stands at the head of the value, after the colon, is dropped and not
  // shown as part of the summary.
  EXPECT_EQ(componentFrom({"SUMMARY:CHARSET=UTF-8:Caf\xC3\xA9\\;s"})->summary(), "Caf\xC3\xA9;s");
  EXPECT_EQ(componentFrom({"SUMMARY:first", "SUMMARY:second"})->summary(), "second");
  EXPECT_EQ(componentFrom({"SUMMARY without colon"})->summary(), "");
  EXPECT_EQ(componentFrom({"SUMMARY:"})->summary(), "");
  // A component without a UID line has no uid at all, while an empty "UID:" line reads as empty
  // text through uidText().
  EXPECT_FALSE(componentFrom({"SUMMARY:x"})->uid());
  EXPECT_EQ(componentFrom({"UID:"})->uidText(), "");

  // A quoted parameter may hold a colon (RFC 5545's own ALTREP example).
  auto quoted = componentFrom({"DESCRIPTION;ALTREP=\"cid:part1.0001@example.org\":tdw++ 3 days",
                               "SUMMARY;ALTREP=\"http://example.org/x\":Fall conference"});
  EXPECT_EQ(quoted->specialEventDurationDays(), 3);
  EXPECT_EQ(quoted->summary(), "Fall conference");
}

TEST_F(ComponentsTest, QuotedParameterValuesKeepTheirColonsAndSemicolons) {
  EXPECT_EQ(
      Component::splitFields("DTSTART;TZID=\"(GMT+01:00) Amsterdam; Berlin\":20090602T100000"),
      (std::vector<std::string>{"DTSTART", "TZID=\"(GMT+01:00) Amsterdam; Berlin\"",
                                "20090602T100000"}));
  // Empty fields are kept, so there is one field more than there are separators: three separators
  // give four fields, and an empty line still gives one empty field.
  EXPECT_EQ(Component::splitFields("A::B;"), (std::vector<std::string>{"A", "", "B", ""}));
  EXPECT_EQ(Component::splitFields(""), (std::vector<std::string>{""}));
  // A lone quote opens nothing.
  EXPECT_EQ(Component::splitFields("X;P=\"a:b"), (std::vector<std::string>{"X", "P=\"a", "b"}));

  // The Outlook case: the date arrives whole, in the local zone, instead of as garbage.
  auto event = componentFrom({"DTSTART;TZID=\"(GMT+01:00) Amsterdam, Berlin\":20090602T100000"});
  EXPECT_EQ(isoOrNone(event->dateStart()), "2009-06-02T10:00:00-04:00");
  // Had the split cut the quoted zone at its colon, the value would not be the date and time; a
  // timed start shows that both were read.
  EXPECT_FALSE(event->allDayEvent());
}

TEST_F(ComponentsTest, StartEndDurationAndAllDay) {
  struct Case {
    std::vector<std::string> lines;
    // Follows from the start having no time part, with or without VALUE=DATE. A start that cannot
    // be read, as in "2008031", leaves it false.
    bool allDay;
    // An all-day event gives one second less than its stored length, so that it ends within its
    // last day: 15 to 17 March is 172,800 seconds stored and 172,799 here. A length of 0 is left
    // at 0 and does not become -1.
    double duration;  // getDuration
  };
  const Case cases[] = {
      {{"DTSTART;VALUE=DATE:20080315", "DTEND;VALUE=DATE:20080316"}, true, 86'399},
      {{"DTSTART:20080315", "DTEND:20080317"}, true, 2 * 86'400 - 1},
      {{"DTSTART;VALUE=DATE:20080315"}, true, 0},  // nothing set: 0 even when all-day
      {{"DTSTART;VALUE=DATE:20080315", "DURATION:P1D"}, true, 86'399},
      {{"DTSTART:20080315T100000", "DTEND:20080315T113000"}, false, 5'400},
      {{"DTSTART:20080315T100000", "DURATION:PT1H"}, false, 3'600},
      {{"DTSTART:20080315T100000", "DURATION:PT1H", "DURATION:PT2H"}, false, 7'200},
      // An end after a DURATION does not replace it; a DURATION after an end does.
      {{"DTSTART:20080315T100000", "DURATION:PT1H", "DTEND:20080315T130000"}, false, 3'600},
      {{"DTSTART:20080315T100000", "DTEND:20080315T130000", "DURATION:PT1H"}, false, 3'600},
      // An end before the start: negative when read after it, the distance when read before.
      {{"DTSTART:20080315T100000", "DTEND:20080315T090000"}, false, -3'600},
      {{"DTEND:20080315T090000", "DTSTART:20080315T100000"}, false, 3'600},
      {{"DTSTART;TZID=Europe/Paris:20080315T100000", "DTEND:20080315T100000Z"}, false, 3'600},
      {{"DTSTART:20080315T100000"}, false, 0},
      {{"DTSTART:2008031"}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lines));
    auto event = std::make_shared<Event>();
    // The lines go in one at a time in the order listed, because the result depends on it: an end
    // of 09:00 read after a start of 10:00 gives -3,600, and read before it gives 3,600.
    for (const auto& line : c.lines) event->addProperty(line);
    EXPECT_EQ(event->allDayEvent(), c.allDay);
    EXPECT_DOUBLE_EQ(event->getDuration(), c.duration);
  }
  auto event = componentFrom({"DTSTART;VALUE=DATE:20080315", "DTEND;VALUE=DATE:20080316"});
  EXPECT_EQ(isoOrNone(event->dateStart()), "2008-03-15T00:00:00-04:00");
  EXPECT_EQ(isoOrNone(event->dateEnd()), "2008-03-16T00:00:00-04:00");
  EXPECT_DOUBLE_EQ(event->duration(), 86'400);  // the stored value keeps the whole day
}

TEST_F(ComponentsTest, UnknownAndShortLinesAreIgnored) {
  // Mixes properties this reader has no use for with lines that have no value, no name or nothing
  // at all; none of them may change the event.
  auto event = componentFrom({"X-WR-CALNAME:Work", "LOCATION:Room 1", "DTSTART", "", ":",
                              "EXRULE:FREQ=DAILY", "ATTENDEE;CN=\"Doe, J\":mailto:j@example.org"});
  EXPECT_EQ(event->summary(), "");
  EXPECT_FALSE(event->dateStart());
  EXPECT_TRUE(event->exdates().empty());
  // The FREQ inside EXRULE must not be taken for the event's own repeat rule.
  EXPECT_EQ(event->rFrequency(), 0);
  // Names are prefixes: DTSTART-like names still read as the start.
  EXPECT_TRUE(componentFrom({"DTSTARTX:20080315T100000"})->dateStart());
}

TEST_F(ComponentsTest, ExclusionsAddUpAndEveryListedDateIsExcluded) {
  // A line's TZID holds for every date in its comma list, and an empty entry between two commas is
  // skipped. The lines add up: 2 + 1 + 2 dates, and none from the last.
  auto event = componentFrom({
      "EXDATE;TZID=Europe/Berlin:20080101T100000,20080108T100000", "EXDATE:20080115T100000Z",
      "EXDATE;VALUE=DATE:20080201,,20080203",
      "EXDATE:2008",  // no date: nothing added
  });
  std::vector<std::string> dates;
  for (const CalendarDate& date : event->exdates()) dates.push_back(date.iso8601());
  EXPECT_EQ(dates,
            (std::vector<std::string>{"2008-01-01T10:00:00+01:00", "2008-01-08T10:00:00+01:00",
                                      "2008-01-15T10:00:00+00:00", "2008-02-01T00:00:00-05:00",
                                      "2008-02-03T00:00:00-05:00"}));
  // The second date of a list keeps the named zone itself, not merely an offset that happens to
  // match.
  EXPECT_EQ(event->exdates()[1].zone().name(), "Europe/Berlin");

  auto override = componentFrom({"RECURRENCE-ID;TZID=Europe/Berlin:20080108T100000"});
  EXPECT_EQ(isoOrNone(override->recurrenceDate()), "2008-01-08T10:00:00+01:00");
}

// --- values ----------------------------------------------------------------------------------

TEST(ComponentValues, DurationsFromTheirText) {
  // The parts are added up and the sign applied to the sum: -P1DT2H is -(86,400 + 7,200) =
  // -93,600. A number with an unknown unit or none counts for nothing, so P1Y2D is two days and
  // P1D2 is one. "M" means minutes even without a "T" before it. A minus may follow a plus, but
  // "-+" gives 0, as does any text where "P" is not next after the sign.
  const std::pair<std::string, double> cases[] = {
      {"-P1DT2H", -93'600},
      {"P1W", 604'800},
      {"PT", 0},
      {"P", 0},
      {"", 0},
      {"+P1D", 86'400},
      {"+-P1D", -86'400},
      {"-+P1D", 0},
      {"X1D", 0},
      {"1DP", 0},
      {"PT1H30M15S", 5'415},
      {"P15M", 900},
      {"P1D2", 86'400},
      {"P1Y2D", 172'800},
      {"P2DT", 172'800},
      {"PT1H2X3S", 3'603},
      {"P1W1D", 691'200},
      {"-", 0},
      {"+-", 0},
      {"+-P", 0},
  };
  for (const auto& [text, seconds] : cases)
    EXPECT_DOUBLE_EQ(Component::getDurationFrom(text), seconds) << text;
  // The number has far more digits than an integer type can hold; the result must neither wrap to
  // a negative value nor become infinite.
  double huge = Component::getDurationFrom("P99999999999999999999999999999W");
  EXPECT_TRUE(std::isfinite(huge));
  EXPECT_GT(huge, 0);
}

TEST(ComponentValues, EscapesAreRemoved) {
  // Read from left to right, a backslash is dropped and the character after it kept, except that
  // "n" and "N" become a blank. In the row with two backslashes and an "n", the first pair is used
  // up as one backslash, so the "n" stays a letter. A backslash at the very end disappears.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\\,b\\;c\\\\d", "a,b;c\\d"},
      {"x\\ny\\Nz", "x y z"},
      {"end\\", "end"},
      {"\\", ""},
      {"\\\\n", "\\n"},
      {"\\q", "q"},
  };
  for (const auto& [text, plain] : cases)
    EXPECT_EQ(Component::removeEscapeCharacters(text), plain) << text;
}

TEST(ComponentValues, IntegerValues) {
  // Leading blanks and one sign are accepted, then digits up to the first other character; without
  // digits the value is 0. Numbers too large for an int stop at its limits. The lowest is written
  // as a subtraction because 2147483648 does not fit an int literal.
  const std::pair<std::string, int> cases[] = {
      {"5", 5},
      {"  -12x", -12},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0042", 42},
      {"3,9", 3},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Component::integerValue(text), value) << text;
}

TEST(ComponentValues, SpecialEventKeyword) {
  struct Case {
    std::string description;
    // In these rows at most one of the two is set: weeks are turned into days (2 weeks are 14),
    // while months stay months.
    int days, months;
  };
  // Two kinds of failure differ. With too few tokens after the keyword, an empty number, or an
  // amount such as 0 days or 100 weeks, the result falls back to 12 months. With a number but an
  // unknown unit, both results are 0. So "tdw++ 3" gives 12 months, while "tdw++ 3 " gives
  // nothing, because its last blank adds an empty unit token. Letter case does not matter, and the
  // number may touch the keyword.
  const Case cases[] = {
      {"TDW++ 2 Weeks", 14, 0},
      {"tdw++ 100 weeks", 0, 12},
      {"tdw++ 5 xyz", 0, 0},
      {"birthday party tdw++ 3 days", 3, 0},
      {"tdw++2w and more", 14, 0},
      {"tdw++", 0, 12},
      {"call tdw++3d", 0, 12},  // too few tokens
      {"tdw++ 2 months", 0, 2},
      {"tdw++4m x", 0, 4},
      {"tdw++ 3\\ndays", 3, 0},  // the escaped line break is a space
      {"tdw++ 0 days", 0, 12},
      {"tdw++ 99 d", 99, 0},
      {"tdw++ 3 ", 0, 0},  // the unit token is empty
      {"tdw++ 3", 0, 12},
      {"tdw++  3 days", 0, 12},  // two blanks: the number token is empty
      {"no keyword here", 0, 0},
      {"tdw+ 3 days", 0, 0},
      {"tdw++ 3 days tdw++ 5 weeks", 3, 0},  // the first occurrence counts
  };
  for (const Case& c : cases) {
    // Goes in as a DESCRIPTION line, so escapes are removed before the keyword is looked for; the
    // row with an escaped line break relies on that.
    auto event = componentFrom({"DESCRIPTION:" + c.description});
    EXPECT_EQ(event->specialEventDurationDays(), c.days) << c.description;
    EXPECT_EQ(event->specialEventDurationMonths(), c.months) << c.description;
  }
  // The twelve-month fallback leaves the days as they were.
  auto event = componentFrom({"DESCRIPTION:tdw++ 3 days", "DESCRIPTION:tdw++"});
  EXPECT_EQ(event->specialEventDurationDays(), 3);
  EXPECT_EQ(event->specialEventDurationMonths(), 12);
}

// --- todos, alarms, events -------------------------------------------------------------------

TEST_F(ComponentsTest, TodoReadsItsOwnThreePropertiesByTheWholeName) {
  auto todo =
      componentFrom<Todo>({"PRIORITY:5", "DUE;VALUE=DATE:20080301", "COMPLETED:20080101T100000Z",
                           "SUMMARY:File taxes", "DTSTART:20080201T090000"});
  EXPECT_EQ(todo->priority(), 5);
  EXPECT_EQ(isoOrNone(todo->dateDue()), "2008-03-01T00:00:00-05:00");
  EXPECT_EQ(isoOrNone(todo->dateCompleted()), "2008-01-01T10:00:00+00:00");
  EXPECT_EQ(todo->summary(), "File taxes");
  EXPECT_TRUE(todo->dateStart());

  // The priority is taken from the first field after the name, here "X-P=1", which reads as 0; the
  // 5 behind it is not looked at.
  EXPECT_EQ(componentFrom<Todo>({"PRIORITY;X-P=1:5"})->priority(), 0);  // the parameter
  EXPECT_EQ(componentFrom<Todo>({"PRIORITY:"})->priority(), 0);
  EXPECT_EQ(componentFrom<Todo>({"PRIORITY"})->priority(), 0);
  EXPECT_FALSE(componentFrom<Todo>({"DUEX:20080301"})->dateDue());
  // Four characters are too few for a date, so the due date stays unset.
  EXPECT_FALSE(componentFrom<Todo>({"DUE:2008"})->dateDue());
  // A base property named like a todo one but longer still reaches the base.
  EXPECT_TRUE(componentFrom<Todo>({"DTSTART;TZID=Europe/Paris:20080201T090000"})->dateStart());
}

TEST(ComponentDefaults, FreshComponents) {
  Event event;
  Todo todo;
  Alarm alarm;
  EXPECT_EQ(event.rInterval(), 1);
  EXPECT_EQ(todo.rInterval(), 0);
  EXPECT_EQ(alarm.rInterval(), 0);
  // The casts give the three pointers one common type, without which the braced list could not be
  // looped over.
  for (const Component* component :
       {static_cast<const Component*>(&event), static_cast<const Component*>(&todo),
        static_cast<const Component*>(&alarm)}) {
    EXPECT_EQ(component->summary(), "");
    EXPECT_EQ(component->rWeekDayStart(), 1);
    EXPECT_EQ(component->rFrequency(), 0);
    EXPECT_FALSE(component->allDayEvent());
    EXPECT_FALSE(component->dateStart());
    EXPECT_FALSE(component->hasImage());
    EXPECT_FALSE(component->exhausted());
    EXPECT_EQ(component->getDuration(), 0);
  }
  EXPECT_EQ(todo.priority(), 0);
}

TEST(ComponentDefaults, ColoursComeFromTheCalendarOrTheClassDefaults) {
  // Made without calendar colours, so each getter falls back to the class default.
  Event plain;
  EXPECT_EQ(plain.borderColour(), CalendarColours::borderColourDefault());
  EXPECT_EQ(plain.gradientStart(), CalendarColours::gradientStartDefault());
  EXPECT_EQ(plain.gradientEnd(), CalendarColours::gradientEndDefault());
  EXPECT_EQ(plain.summaryTextColour(), CalendarColours::summaryTextColourDefault());
  EXPECT_EQ(plain.hourTextColour(), CalendarColours::hourTextColourDefault());

  CalendarColours::Sources sources;
  // The table is given its full size first, because the loop writes by index. The rising bytes are
  // there to give this calendar colours other than the defaults.
  sources.table = std::string(CalendarColours::kRecordSize, '\0');
  for (int i = 0; i < CalendarColours::kRecordSize; ++i)
    sources.table[i] = static_cast<char>(10 * i);
  auto colours = std::make_shared<CalendarColours>("#000000", "k", sources);
  Todo themed(colours);
  // Compares pointers: the component shares its calendar's colour object and does not hold a copy.
  EXPECT_EQ(themed.calendarColours(), colours);
  EXPECT_EQ(themed.summaryTextColour(), colours->summaryTextColour());
  EXPECT_EQ(themed.borderColour(), colours->borderColour());
  EXPECT_EQ(themed.gradientStart(), colours->gradientStart());
  EXPECT_EQ(themed.gradientEnd(), colours->gradientEnd());
  // Without this the checks above could pass on a component that ignored its calendar, if both
  // sets of colours were the same.
  EXPECT_NE(themed.borderColour(), plain.borderColour());
}

TEST(ComponentDefaults, AlarmsAndOverridesAreAppended) {
  auto event = std::make_shared<Event>();
  auto first = std::make_shared<Alarm>();
  auto second = std::make_shared<Alarm>();
  event->addAlarm(first);
  event->addAlarm(second);
  // Compares pointers too, so it proves that the very same alarms are kept, in the order they were
  // added.
  EXPECT_EQ(event->alarms(), (std::vector<std::shared_ptr<Alarm>>{first, second}));
  auto override = std::make_shared<Event>();
  event->addRecurrenceEvent(override);
  // Has to stop the test on an empty list, since front() may not be called on one.
  ASSERT_EQ(event->recurrenceEvents().size(), 1u);
  EXPECT_EQ(event->recurrenceEvents().front(), override);
}

}  // namespace
}  // namespace tw
