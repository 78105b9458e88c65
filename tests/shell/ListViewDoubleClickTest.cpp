// A double click on a list-view row runs what a double click on the row's cell runs, with the
// same parts: calendar, kind, uid, the date of a recurring event's occurrence and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Clock.h"

#include "calendar/StoreLocation.h"
#include "headless/HeadlessTableView.h"
#include "headless/RecordingScriptRunner.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "shell/ComingItemsFinder.h"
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

// A birthday's row shows the person with the card's file and name, as the birthday's cell does.
TEST_F(ListViewDoubleClickTest, ABirthdaysRowShowsThePersonWithTheCardsFileAndName) {
  std::filesystem::create_directories(home.file("contacts"));
  std::ofstream(home.file("contacts/ann.vcf"))
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-card\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
         "BDAY:1990-09-12\r\nEND:VCARD\r\n";
  ListViewWindow list(windows, &model, &preferences, [](ListViewWindow&) {});
  DoubleClickServices services;
  services.runner = &runner;
  list.setDoubleClickServices(services);
  auto& table = static_cast<HeadlessTableView&>(list.table());
  int row = -1;
  for (int r = 0; r < list.numberOfRows(); ++r)
    if (list.objectValue("title", r).find("Ann Lee") != std::string::npos) row = r;
  ASSERT_GE(row, 0) << "the birthday three days ahead is listed";
  table.userSelectRow(row);
  table.doubleClick();
  ASSERT_EQ(runner.people.size(), 1u);
  EXPECT_EQ(runner.people[0].uid, "ann-card");
  EXPECT_EQ(runner.people[0].name, "Ann Lee");
  EXPECT_EQ(runner.people[0].file, home.file("contacts/ann.vcf"));
  EXPECT_TRUE(runner.scripts.empty());
}

// The preferences window's command previews take the list view's rows when no timeline is
// shown: the soonest coming row of each kind, as its own double click asks.
TEST_F(ListViewDoubleClickTest, TheNextItemsForTheCommandPreviewsComeFromTheRows) {
  std::filesystem::create_directories(home.file("contacts"));
  std::ofstream(home.file("contacts/ann.vcf"))
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-card\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
         "BDAY:1990-09-12\r\nEND:VCARD\r\n";
  ListViewWindow list(windows, &model, &preferences, [](ListViewWindow&) {});
  ComingItems coming = ComingItemsFinder::find(nullptr, list.controller(),
                                               &model.icalParser().addressBook(), Clock::now());
  // The stand-up at 10:00 comes before the review at 12:00 (the present is 01:46:40).
  ASSERT_TRUE(coming.event);
  EXPECT_EQ(coming.event->uid, "standup");
  EXPECT_EQ(coming.event->date.rfind("2001-09-09T", 0), 0u) << coming.event->date;
  EXPECT_EQ(coming.event->file, store.file("work/standup.ics"));
  EXPECT_EQ(coming.eventText.rfind("\u201cStand-up\u201d (", 0), 0u) << coming.eventText;
  ASSERT_TRUE(coming.person);
  EXPECT_EQ(coming.person->name, "Ann Lee");
  EXPECT_EQ(coming.person->file, home.file("contacts/ann.vcf"));
}

}  // namespace
}  // namespace tw::test
