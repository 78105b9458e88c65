// tidewell next: the running occurrence or else the next one, in the forms status bars read.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

// Runs the next command of the built program on small calendar folders and compares its plain
// line, waybar object and JSON object with fixed texts. event() turns a uid, a title and two
// stamps into a calendar with one event; SetUp writes four of them into store_, and next() runs
// the command on that store at a given --now. Tests that need other contents make their own folder
// and call the runner directly, still with home_ as the home. The expected countdowns are worked
// out from the stamps in SetUp, so changing a stamp there means working them out again.
std::string event(const std::string& uid, const std::string& summary, const std::string& start,
                  const std::string& end) {
  // A bare date such as 20300314 has eight characters, one with a time has fifteen. Only start is
  // measured, so end must have the same form or DTEND gets the wrong parameter.
  bool allDay = start.size() == 8;
  std::string kind = allDay ? ";VALUE=DATE:" : ";TZID=Europe/Berlin:";
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
         "\r\nDTSTART" + kind + start + "\r\nDTEND" + kind + end +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// GoogleTest builds a new fixture for each test, so the files one test adds to store_ do not show
// up in the next.
class NextCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The end date of an all-day event is exclusive: 14 to 15 March is the one day of the 14th.
    store_.write("work/holiday.ics", event("holiday", "Holiday", "20300314", "20300315"));
    // Ends at 9:15, a quarter of an hour before the review. That gap is what the 9:15 and 9:20
    // cases rely on, and at 9:15 sharp breakfast already counts as over.
    store_.write("work/breakfast.ics",
                 event("breakfast", "Breakfast", "20300314T083000", "20300314T091500"));
    store_.write("work/review.ics",
                 event("review", "Review", "20300314T093000", "20300314T103000"));
    store_.write("work/lunch.ics", event("lunch", "Lunch", "20300314T130000", "20300314T140000"));
  }
  test::CliResult next(const std::string& now, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"next", "--store", store_.path(), "--now", now};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return test::runTidewell(arguments, home_.path());
  }
  test::TempDir home_, store_;
};

TEST_F(NextCommandTest, ShowsTheRunningOccurrenceElseTheNextWithItsClass) {
  struct Case {
    const char* now;
    // A running occurrence counts down to its end, without "in": 9:00 to 9:15 is "15 mins". A
    // coming one counts to its start: 9:20 to 9:30 is "in 10 mins".
    const char* text;
    // Found only in the waybar output, which is why each case runs the command twice.
    const char* cssClass;
  } cases[] = {
      // A running timed occurrence comes before the running all-day one.
      {"2030-03-14T09:00:00", "Breakfast (15 mins)", "now"},
      // Between two: the next, soon within 15 minutes, later beyond.
      {"2030-03-14T09:20:00", "Review (in 10 mins)", "soon"},
      {"2030-03-14T09:15:00", "Review (in 15 mins)", "soon"},
      {"2030-03-14T11:00:00", "Lunch (in 2 hours)", "later"},
      // Nothing timed ahead today: the all-day occurrence that runs.
      {"2030-03-14T20:00:00", "Holiday (Now)", "now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    auto text = next(c.now);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, std::string(c.text) + "\n");
    auto waybar = next(c.now, {"--format", "waybar"});
    EXPECT_NE(waybar.out.find("\"text\":\"" + std::string(c.text) + "\""), std::string::npos)
        << waybar.out;
    EXPECT_NE(waybar.out.find("\"class\":\"" + std::string(c.cssClass) + "\""), std::string::npos)
        << waybar.out;
  }

  auto json = next("2030-03-14T09:20:00", {"--json"});
  // The whole output is compared, so key order and spacing count too. The final newline stands in
  // an ordinary literal because a raw one would keep the backslash.
  EXPECT_EQ(json.out, R"({"timeLeft":"in 10 mins","date":"9:30 - March 14","title":"Review",)"
                      R"("start":"2030-03-14T09:30:00+01:00","end":"2030-03-14T10:30:00+01:00",)"
                      R"("allDay":false,"uid":"review","calendar":"work"})"
                      "\n");
  // The tooltip lists the coming occurrences, one a line.
  auto waybar = next("2030-03-14T09:20:00", {"--format", "waybar"});
  // In the raw string \n is a backslash and an n, the escape as JSON writes it. Breakfast ended at
  // 9:15 and is gone, the holiday still runs and leads, and lunch is 13:00 less 9:20, or 3 hours
  // 40 mins.
  EXPECT_NE(
      waybar.out.find(
          R"("tooltip":"Now  March 14  Holiday\nin 10 mins  9:30 - March 14  Review\nin 3 hours 40 mins  13:00 - March 14  Lunch","class":"soon"})"),
      std::string::npos)
      << waybar.out;
}

// Holidays and birthdays in a bar's countdown: --no-all-day leaves them out of line and tooltip.
TEST_F(NextCommandTest, NoAllDayLeavesAllDayOccurrencesOut) {
  auto evening = next("2030-03-14T20:00:00", {"--no-all-day"});
  EXPECT_EQ(evening.status, 0) << evening.err;
  EXPECT_EQ(evening.out, "\n");  // only the holiday runs, nothing timed is ahead
  EXPECT_EQ(next("2030-03-14T09:00:00", {"--no-all-day"}).out, "Breakfast (15 mins)\n");
  // The format is joined with an equals sign here and passed as a separate argument elsewhere, so
  // both spellings are exercised.
  auto waybar = next("2030-03-14T09:20:00", {"--no-all-day", "--format=waybar"});
  EXPECT_EQ(waybar.out.find("Holiday"), std::string::npos) << waybar.out;
  EXPECT_NE(waybar.out.find(R"("tooltip":"in 10 mins  9:30 - March 14  Review\n)"),
            std::string::npos)
      << waybar.out;
  // The option is not accepted by every subcommand: list rejects it as unknown, with the usage
  // status 2.
  auto list = test::runTidewell({"list", "--no-all-day"}, home_.path());
  EXPECT_EQ(list.status, 2);
  EXPECT_EQ(list.err, "tidewell: unknown option '--no-all-day' (see tidewell --help)\n");
}

TEST_F(NextCommandTest, NothingComingGivesAnEmptyLineAndBadFormatsAreUsageErrors) {
  test::TempDir empty;
  // No --now is needed, since an empty store gives the same answer at any hour.
  auto none = test::runTidewell({"next", "--store", empty.path()}, home_.path());
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "\n");
  auto json = test::runTidewell({"next", "--store", empty.path(), "--json"}, home_.path());
  EXPECT_EQ(json.out, "null\n");
  auto waybar =
      test::runTidewell({"next", "--store", empty.path(), "--format", "waybar"}, home_.path());
  // The object keeps all its keys when nothing is coming, with "later" as the class.
  EXPECT_EQ(waybar.out, R"({"text":"","tooltip":"","class":"later"})"
                        "\n");
  auto bad = test::runTidewell({"next", "--format", "html"}, home_.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown format 'html'"), std::string::npos) << bad.err;
}

// Titles come from other people's invitations; status bars give some characters a meaning.
TEST_F(NextCommandTest, TitlesCannotBreakTheLineOrBecomeStatusBarMarkup) {
  // A store of its own, because the fixture's review starts at the same 9:30 and would compete for
  // the line.
  test::TempDir store;
  // The doubled backslash puts \n into the file, which is iCalendar's escape for a line break in a
  // text. Both outputs must show it as a space.
  store.write("work/x.ics", event("x", "%{A1:rm -rf ~:}Click\\nme & <b>bold</b>", "20300314T093000",
                                  "20300314T103000"));
  auto text = test::runTidewell({"next", "--store", store.path(), "--now", "2030-03-14T09:20:00"},
                                home_.path());
  // The plain line gets a space between % and {, so the pair no longer opens a formatting tag; the
  // angle brackets stay as they are.
  EXPECT_EQ(text.out, "% {A1:rm -rf ~:}Click me & <b>bold</b> (in 10 mins)\n");
  auto waybar = test::runTidewell(
      {"next", "--store", store.path(), "--now", "2030-03-14T09:20:00", "--format", "waybar"},
      home_.path());
  // Here the markup characters become entities and %{ stays whole. The raw string needs the
  // delimiter x because the text itself holds a parenthesis followed by a quote.
  EXPECT_NE(waybar.out.find(
                R"x("text":"%{A1:rm -rf ~:}Click me &amp; &lt;b&gt;bold&lt;/b&gt; (in 10 mins)")x"),
            std::string::npos)
      << waybar.out;
}

TEST_F(NextCommandTest, FollowPrintsALineOnlyWhenItChanges) {
  // Half a minute past the hour, so no text changes by the clock while the test runs.
  test::CliProcess follow(
      {"next", "--follow", "--store", store_.path(), "--now", "2030-03-14T09:00:30"}, home_.path());
  // From 9:00:30 to 9:15 is 14 and a half minutes, shown as 14. The text would next change at
  // 9:01, and the three waits below add up to 23 seconds at most, inside that half minute.
  const std::string first = "Breakfast (14 mins)\n";
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == first; }, 10s))
      << follow.out();
  // A later occurrence changes nothing that next shows; one that started earlier and runs does.
  store_.write("work/late.ics", event("late", "Late", "20300314T200000", "20300314T210000"));
  // The condition is never met, so this just collects output for three seconds. A line wrongly
  // printed in that time makes the exact comparison with both fail.
  ASSERT_TRUE(follow.readUntil([](const std::string&) { return false; }, 3s) == false);
  // Runs from 8:00 to 9:10, so it overlaps breakfast and began before it; 9 and a half minutes are
  // left, shown as 9.
  store_.write("work/call.ics", event("call", "Call", "20300314T080000", "20300314T091000"));
  const std::string both = first + "Call (9 mins)\n";
  ASSERT_TRUE(follow.readUntil([&](const std::string& out) { return out == both; }, 10s))
      << follow.out();
  // The signal must end the program with status 0 and without a further line.
  auto result = follow.stop(SIGTERM);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, both);
}

}  // namespace
}  // namespace tw
