// The list view's rows as the table gets them: readable in every calendar's colour on a light
// and a dark theme, and handed over in one step however many there are.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "calendar/StoreLocation.h"
#include "headless/HeadlessTableView.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "shell/ListViewWindow.h"
#include "tests/support/ShellTestSupport.h"

namespace tw::test {
namespace {

// A hundred daily events: some six hundred rows in the list view's week.
std::string hundredDailyEvents(const std::string& uid, const std::string& summary) {
  std::string text = "BEGIN:VCALENDAR\r\n";
  for (int i = 0; i < 100; ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "20010901T%02d%02d00Z", i / 6 + 1, i % 6 * 10);
    text += "BEGIN:VEVENT\r\nUID:" + uid + std::to_string(i) + "\r\nSUMMARY:" + summary +
            "\r\nDTSTART:" + start + "\r\nDURATION:PT5M\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

class ListViewRowsTest : public ShellLogicTest {
 protected:
  ListViewRowsTest() {
    // A folder without a "color" file (vdirsyncer writes none without metadata sync), one in
    // white and one in yellow: all unreadable on white as they come.
    store.write("plain/a.ics", hundredDailyEvents("plain", "Plain"));
    store.write("white/a.ics", hundredDailyEvents("white", "White"));
    store.write("white/color", "#FFFFFF\n");
    store.write("yellow/a.ics", hundredDailyEvents("yellow", "Yellow"));
    store.write("yellow/color", "#FFFF00\n");
  }

  TempDir store;
  DataModel model{StoreLocation{StoreLocation::Layout::Vdir, store.path(), home.file("contacts")},
                  &defaults, false};
};

TEST_F(ListViewRowsTest, EveryRowReadsOnALightAndADarkTheme) {
  ListViewWindow list(windows, &model, &preferences, [](ListViewWindow&) {});
  auto& table = static_cast<HeadlessTableView&>(list.table());
  ASSERT_GT(table.numberOfRows(), 1500);
  for (const Colour& background : {Colour::rgb(1, 1, 1), *Colour::fromHex("#2d2d2d")}) {
    table.setBackground(background);
    table.reloadData();
    std::set<std::string> colours;
    for (int row = 0; row < table.numberOfRows(); ++row) {
      ASSERT_GE(Colour::contrastRatio(table.rowColour(row), background), 4.5)
          << table.row(row)[2] << " on " << background.hexRGB();
      colours.insert(table.row(row)[2] + table.rowColour(row).hexRGB());
    }
    // Each calendar keeps a colour of its own.
    EXPECT_EQ(colours.size(), 3u) << background.hexRGB();
  }
  // The calendar without a colour takes its palette colour, not the white of no theme.
  Colour plain = list.textColour(0);
  for (int row = 0; row < list.numberOfRows(); ++row)
    if (list.objectValue("title", row) == "Plain") plain = list.textColour(row);
  EXPECT_NE(plain, Colour::rgb(1, 1, 1));
}

TEST_F(ListViewRowsTest, ADeliveryOfThousandsOfRowsReachesTheTableInOneReload) {
  ListViewWindow list(windows, &model, &preferences, [](ListViewWindow&) {});
  auto& table = static_cast<HeadlessTableView&>(list.table());
  int reloads = table.reloadCount();
  model.notifyRangeChanged();  // a full delivery
  EXPECT_EQ(table.reloadCount(), reloads + 1);
  EXPECT_EQ(static_cast<std::size_t>(table.numberOfRows()), list.controller()->rows().size());
  EXPECT_GT(table.numberOfRows(), 1500);
}

}  // namespace
}  // namespace tw::test
