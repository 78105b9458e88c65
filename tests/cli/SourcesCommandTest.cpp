// End to end: the built tidewell reading several sources at once, and `tidewell sources`.
#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using Arguments = std::vector<std::string>;

// Runs list and sources on several --store arguments at once, among them a folder, single files
// and a subscription, and checks the output, the error text and the exit status. calendar() builds
// a file with a calendar name and one event of an hour; the tests write such files under home, and
// run() adds a fixed --now to each command. Paths below home are expected with a leading ~ in the
// sources text, but in full in the list's JSON and in error messages.
std::string calendar(const std::string& name, const std::string& uid, const std::string& summary,
                     const std::string& start) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:" + name +
         "\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\nDTSTART:" + start +
         "\r\nDURATION:PT1H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class SourcesCommandTest : public ::testing::Test {
 protected:
  test::CliResult run(Arguments arguments) {
    // Nine o'clock UTC lies before both events, at 10:00 and 12:00 UTC, so they are still ahead.
    arguments.insert(arguments.end(), {"--now", "2030-03-14T09:00:00Z"});
    // Keeps the cache inside the test's own folder.
    return test::runTidewell(arguments, home.path(), {{"XDG_CACHE_HOME", home.file("cache")}});
  }
  test::TempDir home;
};

TEST_F(SourcesCommandTest, StoresGivenTwiceAreListedSideBySide) {
  home.write("store/work/displayname", "Work\n");
  home.write("store/work/a.ics", calendar("", "a", "Review", "20300314T100000Z"));
  // The returned path serves both as the source to read and as part of the calendar's expected
  // identifier below.
  std::string file = home.write("club.ics", calendar("Club", "c", "Match", "20300314T120000Z"));

  auto list = run({"list", "--store", home.file("store"), "--store", file, "--json"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err, "");
  EXPECT_NE(list.out.find("\"title\": \"Review\""), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\"title\": \"Match\""), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\"calendar\": \"file:" + file + "\""), std::string::npos) << list.out;

  // A source that cannot be read is named; the others still show, and the command succeeds.
  auto partly = run({"list", "--store", file, "--store", home.write("page.ics", "<html>\n")});
  EXPECT_EQ(partly.status, 0);
  EXPECT_EQ(partly.err, "tidewell: The calendar file \"" + home.file("page.ics") +
                            "\" is not an iCalendar file (no BEGIN:VCALENDAR).\n");
  EXPECT_NE(partly.out.find("Match"), std::string::npos);

  // Every source unreadable: exit status 1.
  auto none = run({"list", "--store", home.file("page.ics")});
  // page.ics is still there from the run before, so these two runs must keep their order.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
}

TEST_F(SourcesCommandTest, SourcesTellsKindCalendarsAndStateWithoutTheSecret) {
  // The folder holds no event at all, only its name, and still has to be listed as a calendar.
  home.write("store/work/displayname", "Work\n");
  std::string file = home.write("club.ics", calendar("Club", "c", "Match", "20300314T120000Z"));
  // Nothing is expected to listen on port 1 of the loopback, so the fetch fails without needing a
  // network.
  auto sources = run({"sources", "--store", home.file("store"), "--store", file, "--store",
                      "webcal://127.0.0.1:1/private-token/feed.ics"});
  // One failed subscription does not change the exit status.
  EXPECT_EQ(sources.status, 0) << sources.err;
  // The match stops after "read " because what follows is not fixed by the test.
  EXPECT_NE(sources.out.find("folder  ~/store\n  read, read "), std::string::npos) << sources.out;
  EXPECT_NE(sources.out.find("  - Work\n"), std::string::npos) << sources.out;
  EXPECT_NE(sources.out.find("file  ~/club.ics\n  read, read "), std::string::npos);
  EXPECT_NE(sources.out.find("  - Club\n"), std::string::npos);
  EXPECT_NE(sources.out.find("subscription  webcal://127.0.0.1:1/...\n  failed: "),
            std::string::npos)
      << sources.out;
  EXPECT_NE(sources.out.find("With nothing configured, Tidewell looks in:\n"), std::string::npos);
  // Both streams are searched together, so the path must not slip out through an error message
  // either.
  EXPECT_EQ((sources.out + sources.err).find("private-token"), std::string::npos)
      << sources.out << sources.err;

  auto json = run({"sources", "--store", file, "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"kind\": \"file\""), std::string::npos) << json.out;
  // The line breaks and indentation are part of the match, so a change in the JSON layout fails
  // here.
  EXPECT_NE(json.out.find("\"calendars\": [\n      \"Club\"\n    ]"), std::string::npos)
      << json.out;
}

}  // namespace
}  // namespace tw
