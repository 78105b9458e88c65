// tidewell reminders: the look-ahead's reminders and when they fire, without writing a setting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/FileSystem.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

TEST(RemindersCommandTest, ListsTheLookAheadsRemindersInTimeOrderAsTextAndJson) {
  test::TempDir home, store;
  store.write(
      "work/standup.ics",
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:standup\r\n"
      "SUMMARY:Stand-up\r\nLOCATION:Room 4\r\nDTSTART;TZID=Europe/Berlin:20300314T100000\r\n"
      "DTEND;TZID=Europe/Berlin:20300314T101500\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
      "BEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nUID:taxes\r\nSUMMARY:Taxes\r\nDUE;TZID=Europe/Berlin:20300314T090000\r\n"
      "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n");
  const std::vector<std::string> base = {"reminders", "--store", store.path(), "--now",
                                         "2030-03-14T08:00:00"};
  test::CliResult text = test::runTidewell(base, home.path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "Fires             Title     When              Calendar  Note\n"
            "2030-03-14 08:30  Taxes     9:00 - March 14   work\n"
            "2030-03-14 09:50  Stand-up  10:00 - March 14  work\n"
            "2030-03-15 09:50  Stand-up  10:00 - March 15  work\n");

  std::vector<std::string> json = base;
  json.push_back("--json");
  test::CliResult listed = test::runTidewell(json, home.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  auto array = nlohmann::json::parse(listed.out);
  // Stops the test on a wrong count, before the rows are read by index.
  ASSERT_EQ(array.size(), 3u);
  EXPECT_EQ(array[1]["fires"], "2030-03-14T09:50:00+01:00");
  EXPECT_EQ(array[1]["start"], "2030-03-14T10:00:00+01:00");
  EXPECT_EQ(array[1]["location"], "Room 4");
  EXPECT_EQ(array[1]["uid"], "standup");
  EXPECT_EQ(array[0]["kind"], "todo");
  EXPECT_EQ(array[0]["fired"], false);

  // Reading the calendars' settings wrote nothing: no settings file, no state file.
  EXPECT_FALSE(FileSystem::exists(home.file(".config/tidewell/preferences.plist")));
  // Names the folder itself, so any state file inside it would be noticed as well.
  EXPECT_FALSE(FileSystem::exists(home.file(".local/state/tidewell")));
}

}  // namespace
}  // namespace tw
