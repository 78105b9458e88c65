// End to end: the built tidewell on the fixture stores, with TZ=Europe/Berlin and LC_ALL=C.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

// A moment without a zone, so it is read as local time in Berlin, where it equals 08:00Z. Relative
// texts and row choices in the expectations below are measured from it: "in 30 mins" is 9:30.
// Moving it means reworking those texts.
const char* const kNow = "2030-03-14T09:00:00";  // a Thursday, CET (+01:00)

std::string cli(const std::string& relative) {
  return test::fixture("cli/" + relative);
}

// Google Test builds a new fixture object per test, so each test starts with its own home_ folder.
// Runs within one test share it, and settings left by one run are seen by the next. The helpers
// only assemble arguments and calendar text; the program itself runs through test::runTidewell or
// test::CliProcess.
class AgendaCommandTest : public ::testing::Test {
 protected:
  // Passes the arguments as they are, adding no store and no moment. Tests that need those take
  // them from on(), and tests that set environment variables call test::runTidewell directly.
  test::CliResult run(Arguments arguments) { return test::runTidewell(arguments, home_.path()); }
  // Puts the command first and the extra arguments last: on("list", s, {"--json"}) gives list
  // --store s --now 2030-03-14T09:00:00 --json. A test that needs another moment has to spell out
  // its arguments, since --now is fixed here.
  Arguments on(const std::string& command, const std::string& store,
               std::initializer_list<std::string> more = {}) {
    Arguments arguments = {command, "--store", store, "--now", kNow};
    arguments.insert(arguments.end(), more);
    return arguments;
  }
  // Builds a calendar holding one event. Start and end are Berlin local times such as
  // 20300314T093000, with no trailing Z. The text goes in unescaped, and extra lands directly
  // before END:VEVENT, so a non-empty extra must end with its own \r\n or the two lines would run
  // together.
  static std::string event(const std::string& uid, const std::string& summary,
                           const std::string& start, const std::string& end,
                           const std::string& extra = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nSUMMARY:" + summary + "\r\nDTSTART;TZID=Europe/Berlin:" + start +
           "\r\nDTEND;TZID=Europe/Berlin:" + end + "\r\n" + extra +
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
  }

  test::TempDir home_;
};

// Shared by the list test and the test without a subcommand; both must pass --contacts, or the
// birthday row would be absent. The first row has no "in" because that event began at 8:30 and the
// 15 minutes run to its end at 9:15. Columns are padded to their widest field plus two spaces: "in
// 24 hours 30 mins" has 19 characters, so the dates start after 21. The tab in a title is shown as
// a backslash and a t, which keeps the row on one set of columns.
const char* const kVdirList =
    "15 mins              8:30 - March 14   Breakfast meeting\n"
    "in 30 mins           9:30 - March 14   Stand-up\n"
    "in 30 mins           9:30 - March 14   Review\n"
    "in 24 hours 30 mins  9:30 - March 15   Stand-up\n"
    "in 1 day 5 hours     14:00 - March 15  Plan next\\tsteps\n"
    "in 2 days            March 16          Party\n"
    "in 2 days            9:30 - March 16   Stand-up\n"
    "in 3 days            March 17          Ann Lee's Birthday, 40 years old\n";

TEST_F(AgendaCommandTest, ListsAndCountsTheCalendarsOfEachLayout) {
  // No --layout is passed, so the program has to recognise each store's layout by itself. The
  // contacts are given for all three stores, yet only the vdir expectation has a birthdays
  // calendar.
  struct Case {
    std::string store;
    std::string list;
    std::string calendars;
  } cases[] = {
      {"vdir", kVdirList,
       "Key                 Title      Included  Events\n"
       "home                home       yes            3\n"
       "work                Work       yes            5\n"
       "tidewell-birthdays  Birthdays  yes            1\n"},
      {"folder",
       "in 9 hours           18:00 - March 14  Gym\n"
       "in 23 hours 15 mins  8:15 - March 15   Dentist\n",
       "Key           Title          Included  Events\n"
       "team-key      Team / Office  no             1\n"
       "personal-key  Personal       yes            2\n"},
      {"nodes", "in 9 hours  18:00 - March 14  Yoga\n",
       "Key           Title      Included  Events\n"
       "node-yoga     Wellbeing  yes            1\n"
       "node-archive  Archive    no             1\n"},
  };
  for (const auto& c : cases) {
    auto list = run(on("list", cli(c.store), {"--contacts", cli("contacts")}));
    EXPECT_EQ(list.status, 0) << c.store << list.err;
    EXPECT_EQ(list.out, c.list) << c.store;
    EXPECT_EQ(list.err, "") << c.store;
    auto calendars = run(on("calendars", cli(c.store), {"--contacts", cli("contacts")}));
    EXPECT_EQ(calendars.status, 0) << c.store;
    EXPECT_EQ(calendars.out, c.calendars) << c.store;
  }
}

// A listing of thousands of rows makes its texts and writes its lines in slices side by side:
// the same bytes on one thread and on any pool, in both forms. The widest field of a column is
// in the last rows, so every slice pads to a width another slice found.
TEST_F(AgendaCommandTest, ALongListingIsTheSameOnOneThreadAndOnAnyPool) {
  // The rows come from two calendars: "work" with the 250 timed events, and "home" with two events
  // chosen for awkward text and for width.
  test::TempDir store;
  // 250 daily events in 25 files (about six rows each), titles with wide characters.
  for (int file = 0; file < 25; ++file) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 10; ++i) {
      // Runs from 0 to 249 without repeats, so each UID and title is unique across the files.
      const int n = file * 10 + i;
      char start[32];
      // Spreads the starts over the day: n = 249 gives hour 19 and minute 09. The hour never
      // passes 22, so the latest start is at most 22:59, which leaves the end of the day to the
      // event in last.ics.
      std::snprintf(start, sizeof start, "20300314T%02d%02d00", n % 23, n % 60);
      // The escaped bytes are two characters of three UTF-8 bytes each, so byte count, character
      // count and display width all differ. The space after them also ends the last hex escape,
      // which would otherwise take in a following hex digit.
      text += "BEGIN:VEVENT\r\nUID:daily-" + std::to_string(n) +
              "\r\nSUMMARY:Daily \xe4\xbc\x9a\xe8\xad\xb0 " + std::to_string(n) +
              "\r\nDTSTART;TZID=Europe/Berlin:" + start +
              "\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n";
    }
    store.write("work/daily-" + std::to_string(file) + ".ics", text + "END:VCALENDAR\r\n");
  }
  // Covers an event without a UID, an escaped comma and a raw tab in the title, and an all-day
  // date, in both output forms.
  store.write("home/allday.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:No uid\\, a\ttab\r\n"
              "DTSTART;VALUE=DATE:20300314\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // Starting at 23:58, it sorts after the other events of its day, whose starts end by 22:59. This
  // is what puts the widest title in a last row.
  store.write("home/last.ics",
              event("last", "The longest title of them all, the last row of each day",
                    "20300314T235800", "20300314T235900", "RRULE:FREQ=DAILY\r\n"));
  for (const char* form : {"", "--json"}) {
    SCOPED_TRACE(form);
    Arguments arguments = on("list", store.path());
    // The plain form is the empty string and must not be passed on, as it would reach the program
    // as an empty argument.
    if (*form) arguments.push_back(form);
    // The output on one thread is the reference that the pool runs are compared with. ASSERT stops
    // the test here if it fails, since comparing against a failed run would prove nothing.
    test::CliResult single =
        test::runTidewell(arguments, home_.path(), {{"TIDEWELL_THREADS", "1"}});
    ASSERT_EQ(single.status, 0) << single.err;
    // Makes sure that the listing really is long: 252 daily events need nearly five days of rows
    // to pass 1200 lines. A shorter listing might not be split into slices at all.
    EXPECT_GT(std::count(single.out.begin(), single.out.end(), '\n'), 1200);
    EXPECT_NE(single.out.find("The longest title"), std::string::npos);
    for (const char* threads : {"3", "8", ""}) {
      SCOPED_TRACE(threads);
      test::CliResult pool =
          test::runTidewell(arguments, home_.path(), {{"TIDEWELL_THREADS", threads}});
      EXPECT_EQ(pool.status, 0) << pool.err;
      EXPECT_TRUE(pool.out == single.out);  // (thousands of lines: not printed)
    }
  }
}

// Without --contacts the rows are those of kVdirList less the birthday. The JSON keeps what the
// text form drops: exact start and end with their offset, UID and calendar key. An all-day event
// runs from 00:00:00 to 23:59:59 of its day.
TEST_F(AgendaCommandTest, ListsInJsonWithLocalTimesAndKeys) {
  auto result = run(on("list", cli("vdir"), {"--json"}));
  EXPECT_EQ(result.status, 0);
  // The whole output is compared, so key order, the two-space indent and the final newline are all
  // part of the contract. In the raw string, \t is the two-character JSON escape for the tab in
  // the title.
  EXPECT_EQ(result.out, R"([
  {
    "timeLeft": "15 mins",
    "date": "8:30 - March 14",
    "title": "Breakfast meeting",
    "start": "2030-03-14T08:30:00+01:00",
    "end": "2030-03-14T09:15:00+01:00",
    "allDay": false,
    "uid": "breakfast",
    "calendar": "work"
  },
  {
    "timeLeft": "in 30 mins",
    "date": "9:30 - March 14",
    "title": "Stand-up",
    "start": "2030-03-14T09:30:00+01:00",
    "end": "2030-03-14T09:45:00+01:00",
    "allDay": false,
    "uid": "standup",
    "calendar": "work"
  },
  {
    "timeLeft": "in 30 mins",
    "date": "9:30 - March 14",
    "title": "Review",
    "start": "2030-03-14T09:30:00+01:00",
    "end": "2030-03-14T10:30:00+01:00",
    "allDay": false,
    "uid": "review",
    "calendar": "work"
  },
  {
    "timeLeft": "in 24 hours 30 mins",
    "date": "9:30 - March 15",
    "title": "Stand-up",
    "start": "2030-03-15T09:30:00+01:00",
    "end": "2030-03-15T09:45:00+01:00",
    "allDay": false,
    "uid": "standup",
    "calendar": "work"
  },
  {
    "timeLeft": "in 1 day 5 hours",
    "date": "14:00 - March 15",
    "title": "Plan next\tsteps",
    "start": "2030-03-15T14:00:00+01:00",
    "end": "2030-03-15T15:00:00+01:00",
    "allDay": false,
    "uid": "notes",
    "calendar": "work"
  },
  {
    "timeLeft": "in 2 days",
    "date": "March 16",
    "title": "Party",
    "start": "2030-03-16T00:00:00+01:00",
    "end": "2030-03-16T23:59:59+01:00",
    "allDay": true,
    "uid": "party",
    "calendar": "home"
  },
  {
    "timeLeft": "in 2 days",
    "date": "9:30 - March 16",
    "title": "Stand-up",
    "start": "2030-03-16T09:30:00+01:00",
    "end": "2030-03-16T09:45:00+01:00",
    "allDay": false,
    "uid": "standup",
    "calendar": "work"
  }
]
)");
}

TEST_F(AgendaCommandTest, BirthdaysAreSpecialTwoWeeksAheadWithoutAnySetting) {
  // The same store without contacts gives only the last two rows, as a later test shows, so the
  // first row comes from the address book alone.
  auto human = run(on("special", cli("vdir"), {"--contacts", cli("contacts")}));
  EXPECT_EQ(human.status, 0);
  EXPECT_EQ(human.out,
            "in 3 days          March 17          Ann Lee's Birthday, 40 years old\n"
            "in 2 weeks         10:00 - March 28  Board meeting\n"
            "in 2 weeks 5 days  20:00 - April 2   Concert\n");
  // The first record is not written: the settings file holds none for the birthdays.
  std::string settings = test::readText(home_.path() + "/.config/tidewell/preferences.plist");
  EXPECT_EQ(settings.find("tidewell-birthdays"), std::string::npos) << settings;
  // Three weeks ahead the birthday is out of its two weeks.
  auto later = run({"special", "--store", cli("vdir"), "--contacts", cli("contacts"), "--now",
                    "2030-02-20T09:00:00"});
  // From 20 February to the birthday on 17 March is 25 days, beyond the fourteen; from the usual
  // moment it is three days.
  EXPECT_EQ(later.out.find("Birthday"), std::string::npos) << later.out;
}

TEST_F(AgendaCommandTest, ListsTodosInThePanelsOrder) {
  auto human = run(on("todos", cli("vdir")));
  EXPECT_EQ(human.status, 0);
  // The first column is the priority string, not the stored number: as the JSON below shows, 1 and
  // 2 both print as 1, 5 prints as 2, and 0 prints as a dash and comes last. Within the first
  // group the dated to-do precedes the undated ones.
  EXPECT_EQ(human.out,
            "1  03/20/30  Renew passport\n"
            "1            Alpha\n"
            "1            Prepare slides\n"
            "2  03/18/30  Book repair\n"
            "3            Water plants\n"
            "-            Sort photos\n");
  auto json = run(on("todos", cli("vdir"), {"--json"}));
  EXPECT_EQ(json.status, 0);
  const std::string start = R"([
  {
    "title": "Renew passport",
    "priority": 1,
    "priorityString": "1",
    "due": "2030-03-20T13:00:00+01:00",
    "uid": "passport",
    "calendar": "work"
  },
  {
    "title": "Alpha",
    "priority": 2,
    "priorityString": "1",
    "due": null,
    "uid": "alpha",
    "calendar": "work"
  },
  {
    "title": "Prepare slides",)";
  // Compares only the beginning, which breaks off inside the third item; the two searches below
  // pick out later ones. If the output is shorter than the prefix, substr returns what there is
  // and the comparison fails without throwing.
  EXPECT_EQ(json.out.substr(0, start.size()), start);
  // The fragment spans several lines, so it matches only if these keys follow one another with
  // exactly this indent. A due date without a time appears as midnight.
  EXPECT_NE(json.out.find(R"("title": "Book repair",
    "priority": 5,
    "priorityString": "2",
    "due": "2030-03-18T00:00:00+01:00",)"),
            std::string::npos);
  EXPECT_NE(json.out.find(R"("title": "Sort photos",
    "priority": 0,
    "priorityString": "-",
    "due": null,)"),
            std::string::npos);
}

TEST_F(AgendaCommandTest, ListsTheComingSpecialEventsByStart) {
  auto human = run(on("special", cli("vdir")));
  EXPECT_EQ(human.status, 0);
  // Smaller units are dropped: 28 March at 10:00 is two weeks and an hour away and reads "in 2
  // weeks".
  EXPECT_EQ(human.out,
            "in 2 weeks         10:00 - March 28  Board meeting\n"
            "in 2 weeks 5 days  20:00 - April 2   Concert\n");
  auto json = run(on("special", cli("vdir"), {"--json"}));
  // The concert's offset is +02:00 and the board meeting's +01:00, because Berlin goes over to
  // summer time on 31 March 2030, between the two.
  EXPECT_EQ(json.out, R"([
  {
    "timeLeft": "in 2 weeks",
    "date": "10:00 - March 28",
    "title": "Board meeting",
    "start": "2030-03-28T10:00:00+01:00",
    "end": "2030-03-28T12:00:00+01:00",
    "allDay": false,
    "uid": "board",
    "calendar": "home"
  },
  {
    "timeLeft": "in 2 weeks 5 days",
    "date": "20:00 - April 2",
    "title": "Concert",
    "start": "2030-04-02T20:00:00+02:00",
    "end": "2030-04-02T22:00:00+02:00",
    "allDay": false,
    "uid": "concert",
    "calendar": "home"
  }
]
)");
}

TEST_F(AgendaCommandTest, ShowsTheCalendarsWithTheirColoursInJson) {
  auto result = run(on("calendars", cli("vdir"), {"--json"}));
  EXPECT_EQ(result.status, 0);
  // A calendar without a colour reports null but still gets a full set of grey display colours, so
  // a reader of the JSON need not supply defaults. "components" is not the Events column of the
  // text table: for "work" it is 12 here and 5 there.
  EXPECT_EQ(result.out, R"([
  {
    "key": "home",
    "title": "home",
    "checked": true,
    "selected": true,
    "components": 3,
    "partlyRead": false,
    "colour": null,
    "summaryTextColour": "#ffffff",
    "borderColour": "#555555",
    "gradientStart": "#808080",
    "gradientEnd": "#aaaaaa",
    "backgroundColor": "#aaaaaa"
  },
  {
    "key": "work",
    "title": "Work",
    "checked": true,
    "selected": true,
    "components": 12,
    "partlyRead": false,
    "colour": "#3366CC",
    "summaryTextColour": "#181818",
    "borderColour": "#3068d0",
    "gradientStart": "#83a4e3",
    "gradientEnd": "#3068d0",
    "backgroundColor": "#e0e8f8"
  }
]
)");
}

TEST_F(AgendaCommandTest, ReadsTheMomentGivenWithAZoneAndAnyStoreLayoutAsked) {
  auto local = run(on("list", cli("folder")));
  // 08:00Z is 09:00 in Berlin on that day, the same moment as kNow, so the two listings must match
  // to the byte.
  auto utc = run({"list", "--store", cli("folder"), "--now", "2030-03-14T08:00:00Z"});
  EXPECT_EQ(utc.out, local.out);
  // Naming the layout must give the same result as letting the program find it.
  auto asked = run(on("list", cli("folder"), {"--layout", "folder"}));
  EXPECT_EQ(asked.out, local.out);
  // Read in a layout it is not in (no "nodes.plist"): no calendars, and no error.
  auto other = run(on("calendars", cli("folder"), {"--layout", "nodes"}));
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.out, "");
}

TEST_F(AgendaCommandTest, WithoutASubcommandOrADisplayPrintsTheAgenda) {
  // Both display variables are set to empty so that the run cannot reach a desktop session of the
  // machine the test runs on. The result must be the same text as the list command gives.
  auto result =
      test::runTidewell({"--store", cli("vdir"), "--contacts", cli("contacts"), "--now", kNow},
                        home_.path(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kVdirList);
}

TEST_F(AgendaCommandTest, CommandsThatOnlyReadNeverWriteTheSettingsFile) {
  // The comment and the uneven spacing are there to be lost: reading the settings and writing them
  // back would hardly reproduce them, so even a rewrite with equal values would show up.
  const std::string kept =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- the user's own notes -->\n"
      "<plist version=\"1.0\">\n<dict>\n    <key>specialNumber</key>   <integer>3</integer>\n"
      "</dict>\n</plist>\n";
  const std::string broken = "<plist><dict><key>cut";  // unreadable: still never moved aside
  const std::string file = home_.file(".config/tidewell/preferences.plist");
  for (const std::string& content : {kept, broken}) {
    // The last entry has no subcommand and covers the agenda printed by default. For render,
    // "--out -" sends the picture to standard output rather than to a file.
    for (Arguments arguments :
         {on("list", cli("vdir")), on("todos", cli("vdir")), on("special", cli("vdir")),
          on("calendars", cli("vdir")), on("reminders", cli("vdir")), on("sources", cli("vdir")),
          on("next", cli("vdir")), on("render", cli("vdir"), {"--out", "-"}),
          Arguments{"--store", cli("vdir"), "--now", kNow}}) {
      SCOPED_TRACE(arguments.front());
      // Written anew before each command, so that a change made by one is not blamed on the next.
      // The folder is not emptied, however, so a stray file also fails the commands after it.
      home_.write(".config/tidewell/preferences.plist", content);
      auto result =
          test::runTidewell(arguments, home_.path(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(test::readText(file), content);
      const std::string folder = home_.file(".config/tidewell");
      // Counts the folder's entries, a default-constructed iterator being the end. The one entry
      // allowed is the settings file itself.
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
          << "no lock file, no copy kept aside";
    }
  }
}

// Status 1 stands for a folder that does not exist, status 2 for a command line that cannot be
// accepted; only the latter message points to --help. The date 2030-02-30 is well formed but not
// in the calendar, so checking the form alone would let it through.
TEST_F(AgendaCommandTest, AnswersBadInputWithOneLineAndTheRightStatus) {
  struct Case {
    Arguments arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"list", "--store", "/nonexistent/store"},
       1,
       "tidewell: The calendar store folder \"/nonexistent/store\" does not exist.\n"},
      {{"todos", "--contacts", "/nonexistent/cards"},
       1,
       "tidewell: The address book folder \"/nonexistent/cards\" does not exist.\n"},
      {{"list", "--frobnicate"},
       2,
       "tidewell: unknown option '--frobnicate' (see tidewell --help)\n"},
      {{"calendars", "--follow"},
       2,
       "tidewell: --follow works with list, special, next and render only (see tidewell --help)\n"},
      {{"list", "--now", "2030-02-30"},
       2,
       "tidewell: cannot read '2030-02-30' given to --now (ISO 8601, such as "
       "2008-03-14T09:30:00 or 2008-03-14T08:30Z) (see tidewell --help)\n"},
      {{"list", "--layout", "tree"},
       2,
       "tidewell: unknown layout 'tree' (folder, nodes or vdir) (see tidewell --help)\n"},
  };
  for (const auto& c : cases) {
    auto result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments.front();
    EXPECT_EQ(result.err, c.err);
    // The message goes to standard error only, so a script reading standard output gets nothing to
    // mistake for data.
    EXPECT_EQ(result.out, "");
  }
  auto help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // starts-with test.
  EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u);
}

TEST_F(AgendaCommandTest, AnEmptyStoreListsNothingAndAMissingOneShowsTheDemo) {
  test::TempDir store;
  auto empty = run(on("list", store.path()));
  EXPECT_EQ(empty.status, 0);
  // The text form prints no heading for an empty list, while JSON still prints an empty array, so
  // its readers always get a valid document.
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(run(on("list", store.path(), {"--json"})).out, "[]\n");

  auto demo = run({"calendars"});  // nothing configured, no default folder in this home
  EXPECT_EQ(demo.status, 0);
  // The notice goes to standard error and the status stays 0: falling back to the demo is not a
  // failure, and standard output holds only the table.
  EXPECT_EQ(demo.err,
            "No calendars found; showing the demo calendars (tidewell sources lists the places "
            "looked in).\n");
  EXPECT_NE(demo.out, "");
}

TEST_F(AgendaCommandTest, WritesInvalidUtf8AsReplacementCharactersInJson) {
  test::TempDir store;
  // The byte 0xFF never occurs in valid UTF-8. A folder holding nothing but its display name still
  // counts as a calendar, with 0 events.
  store.write("cafe/displayname", "Caf\xff\n");
  auto json = run(on("calendars", store.path(), {"--json"}));
  EXPECT_EQ(json.status, 0);
  // JSON text has to be valid Unicode, so the bad byte becomes U+FFFD, the three bytes EF BF BD.
  EXPECT_NE(json.out.find("\"title\": \"Caf\xef\xbf\xbd\""), std::string::npos) << json.out;
  auto human = run(on("calendars", store.path()));
  // The text form passes the byte through unchanged and counts it as one column: four columns and
  // three spaces fill the same seven as "Title" and its two.
  EXPECT_EQ(human.out,
            "Key   Title  Included  Events\n"
            "cafe  Caf\xff   yes            0\n");
}

TEST_F(AgendaCommandTest, FollowPrintsAgainWhenTheStoreChanges) {
  test::TempDir store;
  store.write("work/review.ics", event("review", "Review", "20300314T093000", "20300314T103000"));
  // Half a minute past the hour, so no text changes by the clock while the test runs.
  test::CliProcess follow(
      {"list", "--follow", "--store", store.path(), "--now", "2030-03-14T09:00:30"}, home_.path());
  // From 9:00:30 to 9:30 is 29 and a half minutes, and the half is dropped.
  const std::string review = "in 29 mins  9:30 - March 14  Review\n";
  // The condition sees the whole output so far and asks for equality, so an extra listing fails
  // the test too. Waiting here also matters for the order: a file added before the first listing
  // would already be part of it.
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == review; }, 10s))
      << follow.out();

  // The file goes into a folder that did not exist at the start, so the program has to notice new
  // folders below the store as well.
  store.write("work/deep/added.ics", event("added", "Added", "20300314T120000", "20300314T130000"));
  // A change prints a "--" line and then the full listing again, not just the new row. The first
  // row is padded wider than before because the column now holds a longer text.
  const std::string added = review + "--\n" +
                            "in 29 mins          9:30 - March 14   Review\n"
                            "in 2 hours 59 mins  12:00 - March 14  Added\n";
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == added; }, 10s))
      << follow.out();

  // The store deleted and made again is watched again.
  fs::remove_all(store.path());
  // With the store gone the listing is empty, so only the separator is added. Waiting for it keeps
  // the removal and the new file below from merging into one update.
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == added + "--\n"; }, 10s))
      << follow.out();
  store.write("work/review.ics", event("review", "Review", "20300314T093000", "20300314T103000"));
  ASSERT_TRUE(follow.readUntil(
      [&](const std::string& out) { return out == added + "--\n--\n" + review; }, 10s))
      << follow.out();

  // Being ended by a signal is the normal way out of follow mode, hence status 0. The output is
  // compared once more to show that stopping adds nothing.
  auto result = follow.stop(SIGTERM);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, added + "--\n--\n" + review);
}

TEST_F(AgendaCommandTest, FollowWritesJsonLinesForTheSpecialEvents) {
  test::TempDir store;
  // Handed to event() as its extra text, so it carries its own line ending.
  const std::string keyword = "DESCRIPTION:tdw++ 2 months\r\n";
  store.write("home/concert.ics",
              event("concert", "Concert", "20300402T200000", "20300402T220000", keyword));
  test::CliProcess follow({"special", "--follow", "--json", "--store", store.path(), "--now", kNow},
                          home_.path());
  const std::string concert =
      R"({"timeLeft":"in 2 weeks 5 days","date":"20:00 - April 2","title":"Concert",)"
      R"("start":"2030-04-02T20:00:00+02:00","end":"2030-04-02T22:00:00+02:00","allDay":false,)"
      R"("uid":"concert","calendar":"home"})";
  // In this form a listing is one array on one line without spaces, and no "--" line separates it
  // from the next: the newline does that, so a reader can parse line by line.
  const std::string first = "[" + concert + "]\n";
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == first; }, 10s))
      << follow.out();
  store.write("home/fair.ics",
              event("fair", "Fair", "20300320T103000", "20300320T180000", keyword));
  // 20 March at 10:30 is six days and an hour and a half away; the half hour is dropped.
  const std::string fair =
      R"({"timeLeft":"in 6 days 1 hour","date":"10:30 - March 20","title":"Fair",)"
      R"("start":"2030-03-20T10:30:00+01:00","end":"2030-03-20T18:00:00+01:00","allDay":false,)"
      R"("uid":"fair","calendar":"home"})";
  // The fair is added last but starts first, so it precedes the concert: the new listing is sorted
  // by start, not by arrival.
  const std::string both = first + "[" + fair + "," + concert + "]\n";
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == both; }, 10s))
      << follow.out();
  // An interrupt, as sent by Ctrl+C, must end the program with the same status as SIGTERM does in
  // the test above.
  auto result = follow.stop(SIGINT);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, both);
}

}  // namespace
}  // namespace tw
