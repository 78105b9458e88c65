#include "preferences_window/CalendarTableController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "base/DefaultsStore.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarColours.h"
#include "calendar/Component.h"
#include "headless/HeadlessControlWindow.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "tests/support/DataModelTestStore.h"
#include "ui/Button.h"
#include "ui/ColourWell.h"

namespace tw {
namespace {

class CalendarTableTest : public ::testing::Test {
 protected:
  CalendarTableTest() {
    // The callout queue is reached through static calls and outlives a test, so it is reset here
    // and in the destructor to keep one test's pending callouts out of the next.
    CalloutQueue::resetForTesting();
    store.event("a.ics", "standup", time.now() + 3600, time.now() + 7200, "work");
    store.event("b.ics", "dinner", time.now() + 3600, time.now() + 7200, "home");
    std::filesystem::create_directories(store.path() + "/work");
    writeText(store.path() + "/work/displayname", "Work\n");
    writeText(store.path() + "/work/color", "#FFFF00\n");  // yellow: unreadable on white
    writeText(store.path() + "/home/color", "#1020C0\n");
  }
  ~CalendarTableTest() override { CalloutQueue::resetForTesting(); }

  static void writeText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  std::unique_ptr<DataModel> makeModel() {
    auto model = std::make_unique<DataModel>(store.location(), &defaults, false);
    model->updateCalendars();
    return model;
  }
  int rowOf(CalendarTableController& table, const std::string& key) {
    auto all = table.calendars();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->key() == key) return static_cast<int>(i);
    return -1;
  }
  PlistValue record(const std::string& key) { return defaults.dictionaryForKey("pData10")[key]; }

  // Members are constructed in this order, so TZ is set before the clock and the store exist.
  test::ScopedEnv tz{"TZ", "UTC"};
  VirtualTime time;
  test::TestStore store;
  DefaultsStore defaults;
  HeadlessControlWindow window;
  // Bound to the window above, which must therefore be declared first.
  ControlSet& c = window.controls();
};

TEST_F(CalendarTableTest, RowsAreTheCalendarsInReadableBorderColours) {
  auto model = makeModel();
  CalendarTableController table(window, *model);
  HeadlessTableView& view = *window.headlessTableView("calendarTable");
  ASSERT_EQ(view.numberOfRows(), 2);
  int work = rowOf(table, "work");
  // Each row: its colour swatch (named for a screen reader) and its title.
  ASSERT_EQ(view.columns().size(), 2u);
  EXPECT_TRUE(view.columns()[0].swatch);
  EXPECT_EQ(view.row(work), (std::vector<std::string>{"Colour of Work", "Work"}));
  EXPECT_EQ(view.row(1 - work), (std::vector<std::string>{"Colour of home", "home"}));
  for (int row = 0; row < 2; ++row) {
    EXPECT_GE(CalendarTableController::contrast(view.rowColour(row), Colour::white(1)), 4.5) << row;
  }
  // A colour that already reads is kept; yellow is darkened but stays a yellow.
  Colour home = table.calendarAtIndex(1 - work)->calendarColours()->borderColour();
  EXPECT_EQ(view.rowColour(1 - work), home.withAlpha(1));
  Colour yellow = view.rowColour(work);
  EXPECT_GT(yellow.red, yellow.blue + 0.2);
  // On a dark theme the rows are lightened where they need it.
  const Colour dark = Colour::rgb(0.12, 0.12, 0.14);
  view.setBackground(dark);
  view.reloadData();
  for (int row = 0; row < 2; ++row)
    EXPECT_GE(CalendarTableController::contrast(view.rowColour(row), dark), 4.5) << row;
  EXPECT_GT(view.rowColour(1 - work).brightness(), home.brightness());
  // Opening selects calendar 0 and shows its settings.
  EXPECT_EQ(view.selectedRow(), 0);
  EXPECT_EQ(table.selectedCalendarKey(), table.calendarAtIndex(0)->key());
  EXPECT_EQ(c.radioGroup("includeRadioCluster").selectedTag(), 0);
  EXPECT_FALSE(c.checkBox("specialLookaheadCheckbox").state());
  EXPECT_TRUE(c.numberField("numberTextField").isEmpty());                // no number in the record
  EXPECT_EQ(c.popUpButton("unitsPopUpButton").indexOfSelectedItem(), 2);  // months
  EXPECT_FALSE(c.numberField("numberTextField").isEnabled());
}

TEST_F(CalendarTableTest, IncludeChangesNotifyAfterATenthOfASecondTheRestAtOnce) {
  auto model = makeModel();
  CalendarTableController table(window, *model);
  std::vector<std::string> posts;
  struct Observer {
  } observer;
  for (std::string_view name : {"specialEventsUpdated", "calendarsUpdate"})
    NotificationCenter::Global().addObserver(&observer, name, [&, name](const Notification&) {
      posts.push_back(std::string(name) + " at " + std::to_string(time.now() - 1e9));
    });
  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "home"));
  c.radioGroup("includeRadioCluster").userSelectTag(1);
  EXPECT_EQ(record("home")["select"].asInteger(-1), 1);
  EXPECT_TRUE(posts.empty());
  time.advance(0.1);
  EXPECT_EQ(posts, (std::vector<std::string>{"specialEventsUpdated at 0.100000",
                                             "calendarsUpdate at 0.100000"}));
  posts.clear();

  c.checkBox("specialLookaheadCheckbox").userSetState(true);
  EXPECT_TRUE(c.numberField("numberTextField").isEnabled());
  EXPECT_TRUE(c.popUpButton("unitsPopUpButton").isEnabled());
  c.numberField("numberTextField").userCommit(3);
  c.popUpButton("unitsPopUpButton").userSelectItem(1);
  EXPECT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts.back(), "specialEventsUpdated at 0.100000");
  // Off: the number and units are disabled but keep their values.
  c.checkBox("specialLookaheadCheckbox").userSetState(false);
  EXPECT_FALSE(c.numberField("numberTextField").isEnabled());
  EXPECT_EQ(c.numberField("numberTextField").integerValue(), 3);
  EXPECT_EQ(c.popUpButton("unitsPopUpButton").indexOfSelectedItem(), 1);
  Calendar* home = table.selectedCalendar();
  EXPECT_EQ(home->specialNumber(), "3");
  EXPECT_EQ(home->specialUnits(), 1);
  // A click outside the rows and a group with no selection change nothing.
  window.headlessTableView("calendarTable")->userSelectRow(-1);
  EXPECT_EQ(table.selectedCalendarKey(), "home");
  c.radioGroup("includeRadioCluster").userSelectTag(7);
  EXPECT_EQ(record("home")["select"].asInteger(-1), 1);
  NotificationCenter::Global().removeObserver(&observer);
}

TEST_F(CalendarTableTest, ReminderSettingsAreTheSelectedCalendarsAndReplanTheReminders) {
  auto model = makeModel();
  CalendarTableController table(window, *model);
  int changes = 0;
  struct Observer {
  } observer;
  NotificationCenter::Global().addObserver(&observer, "RemindersChanged",
                                           [&](const Notification&) { ++changes; });
  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "home"));
  // Alarms on, no default reminder, until changed.
  EXPECT_TRUE(c.checkBox("remindersCheckbox").state());
  EXPECT_EQ(c.numberField("defaultReminderField").integerValue(), 0);
  c.checkBox("remindersCheckbox").userSetState(false);
  c.numberField("defaultReminderField").userCommit(15);
  EXPECT_EQ(record("home")["reminders"], PlistValue::boolean(false));
  EXPECT_EQ(record("home")["defaultReminderMinutes"].asInteger(-1), 15);
  EXPECT_TRUE(record("work")["reminders"].isNone());
  EXPECT_EQ(changes, 2);
  // The other calendar shows its own; coming back shows these.
  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "work"));
  EXPECT_TRUE(c.checkBox("remindersCheckbox").state());
  EXPECT_EQ(c.numberField("defaultReminderField").integerValue(), 0);
  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "home"));
  EXPECT_FALSE(c.checkBox("remindersCheckbox").state());
  EXPECT_EQ(c.numberField("defaultReminderField").integerValue(), 15);
  NotificationCenter::Global().removeObserver(&observer);
}

TEST_F(CalendarTableTest, AReReadWhileOpenKeepsEditingTheCalendarWithTheSameKey) {
  auto model = makeModel();
  CalendarTableController table(window, *model);
  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "home"));
  // Another calendar appears ahead of it and the store is read again: the objects are new.
  store.event("c.ics", "gym", time.now() + 3600, time.now() + 7200, "aaa");
  model->updateCalendars();
  EXPECT_NE(table.selectedCalendar(), nullptr);
  EXPECT_EQ(table.selectedCalendar()->key(), "home");
  EXPECT_EQ(window.headlessTableView("calendarTable")->numberOfRows(), 3);
  EXPECT_EQ(window.headlessTableView("calendarTable")->selectedRow(), rowOf(table, "home"));
  c.checkBox("specialLookaheadCheckbox").userSetState(true);
  EXPECT_TRUE(record("home")["specialLookahead"].asBool());
  EXPECT_TRUE(model->calendarsByOrder()[rowOf(table, "home")]->specialLookahead());

  // The calendar goes away: the controls show nothing and edit nothing.
  std::filesystem::remove_all(store.path() + "/home");
  model->updateCalendars();
  EXPECT_EQ(table.selectedCalendar(), nullptr);
  EXPECT_FALSE(c.radioGroup("includeRadioCluster").isEnabled());
  EXPECT_FALSE(c.checkBox("specialLookaheadCheckbox").isEnabled());
  EXPECT_EQ(window.headlessTableView("calendarTable")->selectedRow(), -1);
  test::PostCounter special("specialEventsUpdated", [] { return 0.0; });
  table.doSpecialLookahead();
  table.doTheMatrix();
  time.advance(0.2);
  EXPECT_TRUE(special.times.empty());
}

TEST_F(CalendarTableTest, WithNoCalendarsTheControlsAreDisabledAndEmpty) {
  std::filesystem::remove_all(store.path());
  auto model = makeModel();
  CalendarTableController table(window, *model);
  HeadlessTableView& view = *window.headlessTableView("calendarTable");
  EXPECT_EQ(view.numberOfRows(), 0);
  EXPECT_EQ(view.emptyText(), "No calendars found");
  EXPECT_EQ(table.selectedCalendar(), nullptr);
  EXPECT_FALSE(c.radioGroup("includeRadioCluster").isEnabled());
  EXPECT_EQ(c.radioGroup("includeRadioCluster").selectedTag(), -1);
  EXPECT_FALSE(c.numberField("numberTextField").isEnabled());
  EXPECT_TRUE(c.numberField("numberTextField").isEmpty());
  EXPECT_FALSE(c.popUpButton("unitsPopUpButton").isEnabled());
  EXPECT_EQ(c.popUpButton("unitsPopUpButton").indexOfSelectedItem(), -1);
}

// The colour button: it shows the selected calendar's colour; a colour chosen is kept in the
// calendar's record as an archived colour, and once the store is read again the calendar and
// its events are drawn in the theme of that colour; the other button gives the store's colour
// back. Steps of a live choice write nothing.
TEST_F(CalendarTableTest, TheColourButtonGivesTheSelectedCalendarItsOwnColour) {
  auto model = makeModel();
  CalendarTableController table(window, *model);
  std::vector<std::string> posts;
  struct Observer {
  } observer;
  NotificationCenter::Global().addObserver(&observer, "calendarsUpdate", [&](const Notification&) {
    posts.push_back("calendarsUpdate");
  });
  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "home"));
  ColourWell& well = c.colourWell("calendarColourCW");
  const Colour store = table.selectedCalendar()->calendarColours()->borderColour();
  EXPECT_EQ(well.colour(), store.withAlpha(1));
  EXPECT_FALSE(c.button("calendarStoreColourButton").isEnabled());

  const Colour green = Colour::rgb(0.2, 0.6, 0.2);
  well.userPick(Colour::rgb(1, 0, 0), true);  // a step of the choice
  EXPECT_EQ(record("home")["colour"].kind(), PlistValue::Kind::None);
  well.userPick(green, false);
  EXPECT_EQ(Colour::unarchive(record("home")["colour"].asString()), green);
  EXPECT_TRUE(c.button("calendarStoreColourButton").isEnabled());
  time.advance(0.1);
  EXPECT_EQ(posts, std::vector<std::string>{"calendarsUpdate"});

  model->updateCalendars();
  const CalendarColours theme("#339933", "home");
  Calendar* home = table.calendarAtIndex(rowOf(table, "home"));
  EXPECT_EQ(home->calendarColours()->borderColour(), theme.borderColour());
  EXPECT_EQ(home->calendarColours()->gradientStart(), theme.gradientStart());
  for (const auto& component : home->objects())
    EXPECT_EQ(component->calendarColours()->borderColour(), theme.borderColour());
  // The other calendar keeps the store's colour.
  EXPECT_EQ(table.calendarAtIndex(rowOf(table, "work"))->colourSetting(), std::nullopt);

  window.headlessTableView("calendarTable")->userSelectRow(rowOf(table, "home"));
  c.button("calendarStoreColourButton").userPress();
  EXPECT_EQ(record("home")["colour"].kind(), PlistValue::Kind::None);
  model->updateCalendars();
  EXPECT_EQ(table.calendarAtIndex(rowOf(table, "home"))->calendarColours()->borderColour(), store);
  NotificationCenter::Global().removeObserver(&observer);
}

// Every row's swatch is its calendar's colour button: pressed (clicked, or Space/Enter on the
// selected row) it selects that calendar and opens the colour chooser titled for it; the choice
// is kept as the colour button keeps it, for that calendar only, and survives a re-read; the
// store's colour comes back with "Use the calendar's own colour".
TEST_F(CalendarTableTest, EachRowsSwatchIsItsCalendarsColourButton) {
  store.event("c.ics", "match", time.now() + 3600, time.now() + 7200, "club");
  writeText(store.path() + "/club/color", "#C02010\n");
  auto model = makeModel();
  CalendarTableController table(window, *model);
  HeadlessTableView& view = *window.headlessTableView("calendarTable");
  ColourWell& well = c.colourWell("calendarColourCW");
  ASSERT_EQ(view.numberOfRows(), 3);
  std::map<std::string, Colour> storeColours;
  for (Calendar* calendar : table.calendars())
    storeColours[calendar->key()] = calendar->calendarColours()->borderColour().withAlpha(1);

  enum class Press { Click, SpaceOnSelected };
  enum class End { Choose, Cancel, OwnColour };  // OwnColour: "Use the calendar's own colour"
  struct Case {
    const char* what;
    int row;
    Press press;
    End end;
    Colour chosen = {};
  };
  const Colour green = Colour::rgb(0.2, 0.6, 0.2), violet = Colour::rgb(0.5, 0.2, 0.8);
  const std::vector<Case> cases = {
      {"a cancelled choice keeps nothing", 1, Press::Click, End::Cancel},
      {"a colour for row 2", 2, Press::Click, End::Choose, green},
      {"another calendar's, with the keyboard", 0, Press::SpaceOnSelected, End::Choose, violet},
      {"row 2 chosen again", 2, Press::Click, End::Choose, violet},
      {"row 2 cancelled keeps its colour", 2, Press::SpaceOnSelected, End::Cancel},
      {"row 2 back to its own colour", 2, Press::Click, End::OwnColour},
  };
  std::map<std::string, Colour> expected;  // the calendars with a colour of the user's
  for (const Case& step : cases) {
    SCOPED_TRACE(step.what);
    const std::string key = table.calendarAtIndex(step.row)->key();
    const std::string title = table.calendarAtIndex(step.row)->description();
    const int openings = well.chooserOpenings();
    if (step.press == Press::Click) {
      view.userPressSwatch(step.row);
    } else {
      view.userSelectRow(step.row);
      view.userActivateSelectedSwatch();
    }
    // The chooser opened once, for this row's calendar, showing its colour.
    EXPECT_EQ(well.chooserOpenings(), openings + 1);
    EXPECT_EQ(table.selectedCalendarKey(), key);
    EXPECT_EQ(view.selectedRow(), step.row);
    EXPECT_EQ(well.chooserTitle(), "Colour of " + title);
    EXPECT_EQ(well.colour(), expected.count(key) ? expected[key] : storeColours[key]);
    if (step.end == End::Choose) {
      well.userPick(step.chosen, true);  // a live step writes nothing
      well.userPick(step.chosen, false);
      expected[key] = step.chosen;
    } else if (step.end == End::Cancel) {
      // As the chooser does: live steps, then the colour it opened with given back.
      const Colour opened = well.colour();
      well.userPick(Colour::rgb(1, 0, 1), true);
      well.userPick(opened, false);
    } else {
      c.button("calendarStoreColourButton").userPress();
      expected.erase(key);
    }
    EXPECT_EQ(c.button("calendarStoreColourButton").isEnabled(), expected.count(key) > 0);
    // Kept in each calendar's record alone; the swatches show it at once and after a re-read.
    for (int reread = 0; reread < 2; ++reread) {
      for (int row = 0; row < view.numberOfRows(); ++row) {
        const std::string k = table.calendarAtIndex(row)->key();
        SCOPED_TRACE(k + (reread ? " (read again)" : ""));
        if (expected.count(k)) {
          EXPECT_EQ(Colour::unarchive(record(k)["colour"].asString()), expected[k]);
          EXPECT_EQ(view.swatchColour(row), expected[k]);
        } else {
          EXPECT_EQ(record(k)["colour"].kind(), PlistValue::Kind::None);
          // The store's colour given back shows once the store is read again.
          if (reread || k != key) {
            EXPECT_EQ(view.swatchColour(row), storeColours[k]);
          }
        }
      }
      time.advance(0.1);
      model->updateCalendars();
    }
  }
  // Read again, a calendar with a colour of the user's is drawn in that colour's theme, row 2's
  // in its store's colour again.
  ASSERT_EQ(expected.size(), 1u);
  for (const auto& [key, colour] : expected) {
    const CalendarColours theme(colour.hexRGB(), key);
    EXPECT_EQ(table.calendarAtIndex(rowOf(table, key))->calendarColours()->borderColour(),
              theme.borderColour());
  }
  EXPECT_EQ(table.calendarAtIndex(2)->calendarColours()->borderColour().withAlpha(1),
            storeColours[table.calendarAtIndex(2)->key()]);
  // No row, no chooser.
  const int openings = well.chooserOpenings();
  view.userPressSwatch(7);
  view.userSelectRow(-1);
  view.userActivateSelectedSwatch();
  EXPECT_EQ(well.chooserOpenings(), openings);
}

}  // namespace
}  // namespace tw
