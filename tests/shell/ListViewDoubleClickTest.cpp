// A double click on a list-view row runs what a double click on the row's cell runs, with the
// same parts: calendar, kind, uid, the date of a recurring event's occurrence and the file.
#include <gtest/gtest.h>

#include "calendar/StoreLocation.h"
#include "headless/HeadlessTableView.h"
#include "headless/RecordingScriptRunner.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "shell/ListViewWindow.h"
#include "tests/support/ShellTestSupport.h"

namespace tw::test {
namespace {

std::string event(const std::string& uid, const std::string& summary, const std::string& more) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
         "\r\n" + more + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class ListViewDoubleClickTest : public ShellLogicTest {
 protected:
  ListViewDoubleClickTest() {
    // The present is 2001-09-09 01:46:40 UTC.
    store.write("work/standup.ics", event("standup", "Stand-up",
                                          "DTSTART:20010901T100000Z\r\nDURATION:PT15M\r\n"
                                          "RRULE:FREQ=DAILY\r\n"));
    store.write("work/review.ics",
                event("review", "Review", "DTSTART:20010909T120000Z\r\nDURATION:PT1H\r\n"));
  }
  int rowTitled(const ListViewWindow& list, const std::string& title) const {
    for (int row = 0; row < list.numberOfRows(); ++row)
      if (list.objectValue("title", row) == title) return row;
    return -1;
  }

  TempDir store;
  DataModel model{StoreLocation{StoreLocation::Layout::Vdir, store.path(), home.file("contacts")},
                  &defaults, false};
  RecordingScriptRunner runner;
};

TEST_F(ListViewDoubleClickTest, RunsTheCellsCommandWithTheRowsParts) {
  ListViewWindow list(windows, &model, &preferences, [](ListViewWindow&) {});
  DoubleClickServices services;
  services.runner = &runner;
  list.setDoubleClickServices(services);
  auto& table = static_cast<HeadlessTableView&>(list.table());

  // Nothing selected: nothing runs.
  table.userSelectRow(-1);
  table.doubleClick();
  EXPECT_TRUE(runner.scripts.empty());

  table.userSelectRow(rowTitled(list, "Review"));
  table.doubleClick();
  ASSERT_EQ(runner.scripts.size(), 1u);
  EXPECT_EQ(runner.scripts[0].calendarKey, "work");
  EXPECT_EQ(runner.scripts[0].kind, "event");
  EXPECT_EQ(runner.scripts[0].uid, "review");
  EXPECT_EQ(runner.scripts[0].date, "");
  EXPECT_EQ(runner.scripts[0].file, store.file("work/review.ics"));

  // The first occurrence of the daily stand-up: its date goes with it.
  table.userSelectRow(rowTitled(list, "Stand-up"));
  table.doubleClick();
  ASSERT_EQ(runner.scripts.size(), 2u);
  EXPECT_EQ(runner.scripts[1].uid, "standup");
  EXPECT_EQ(runner.scripts[1].date.rfind("2001-09-09T", 0), 0u) << runner.scripts[1].date;
  EXPECT_EQ(runner.scripts[1].file, store.file("work/standup.ics"));
}

}  // namespace
}  // namespace tw::test
