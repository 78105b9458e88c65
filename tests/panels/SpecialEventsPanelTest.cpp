/*
 * Runs the special events panel against a fake host and source on a virtual clock, where advancing
 * the time fires the timers that are due. The tests follow an event from the source into a sorted
 * row, through refreshes whose pace depends on the nearest event, to its removal once begun. They
 * also fix the card geometry and the selection's look. The source counts its reads, which tells a
 * redraw of the time left from a fresh read of the events.
 */
#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "model/Notifications.h"
#include "panels/SpecialEventsPanel.h"
#include "preferences/PreferenceKeys.h"
#include "tests/panels/PanelTestSupport.h"

namespace tw {
namespace {

using test::occurrenceAt;

// The virtual clock starts at 2001-09-09 01:46:40 UTC: the next minute is 20 s away, the next
// hour 800 s and the next midnight 80000 s.
class SpecialEventsPanelTest : public test::PanelTest {
 protected:
  std::unique_ptr<SpecialEventsPanel> makePanel() {
    return std::make_unique<SpecialEventsPanel>(host_, defaults_, source_);
  }
  static const SpecialEventRow& row(const SpecialEventsPanel& panel, int index) {
    return static_cast<const SpecialEventRow&>(*panel.itemsArray().at(index));
  }
  // Seconds until the pending refresh, measured from the virtual now, so it has to be read before
  // the clock moves on.
  double refreshIn(const SpecialEventsPanel& panel) const {
    return panel.updateEventsTimer()->fireDate() - time_.now();
  }
};

TEST_F(SpecialEventsPanelTest, UpdateClassesAtTheirBoundaries) {
  struct Case {
    double toGo;
    int updateClass;
  };
  // The steps lie at 300 s, at 90000 s (25 hours) and at 608400 s (seven days and an hour). An
  // event half a second past is still class 0, while one 1.5 s past gives -1.
  const Case cases[] = {{-1.5, -1}, {-0.5, 0},  {0, 0},      {299, 0},    {299.9, 0},     {300, 1},
                        {89999, 1}, {90000, 2}, {608399, 2}, {608400, 3}, {86400 * 30, 3}};
  for (const auto& c : cases) {
    SpecialEventRow item(occurrenceAt("x", time_.now() + c.toGo));
    EXPECT_EQ(item.getNextTimeToUpdate(), c.updateClass) << c.toGo;
  }
}

TEST_F(SpecialEventsPanelTest, TheNearestEventSetsTheRefresh) {
  struct Case {
    double toGo;
    double refreshIn;
  };
  // One row of the table per pace: 299 s to go refreshes in 10 s, 300 s at the next minute, 90000
  // s at the next hour and 608400 s at midnight.
  const Case cases[] = {{299, 10}, {300, 20}, {90000 - 1, 20}, {90000, 800}, {608400, 80000}};
  for (const auto& c : cases) {
    // The distant event is listed first and alone would wait for midnight, so a shorter delay
    // shows that the nearest one decides.
    source_.specialEvents = {occurrenceAt("far", time_.now() + 40 * 86400),
                             occurrenceAt("near", time_.now() + c.toGo)};
    auto panel = makePanel();
    EXPECT_NEAR(refreshIn(*panel), c.refreshIn, 1e-6) << c.toGo;
  }
  source_.specialEvents.clear();
  EXPECT_NEAR(refreshIn(*makePanel()), 80000, 1e-6);  // no rows: at midnight
}

TEST_F(SpecialEventsPanelTest, ARefreshDueWithinASecondWaitsOne) {
  time_.advance(19.5);  // half a second before the minute
  // An hour to go means a refresh on the minute. That is only 0.5 s away, and the delay is raised
  // to 1 s.
  source_.specialEvents = {occurrenceAt("soon", time_.now() + 3600)};
  auto panel = makePanel();
  EXPECT_NEAR(refreshIn(*panel), 1, 1e-6);
}

TEST_F(SpecialEventsPanelTest, RowsStartAfterNowSoonestFirst) {
  double now = time_.now();
  // Listed out of order on purpose. The event starting exactly now is dropped along with the past
  // one, so a row needs a start strictly later than now.
  source_.specialEvents = {occurrenceAt("later", now + 7200), occurrenceAt("now", now),
                           occurrenceAt("past", now - 60), occurrenceAt("sooner", now + 600)};
  auto panel = makePanel();
  ASSERT_EQ(panel->itemsArray().size(), 2u);
  EXPECT_EQ(row(*panel, 0).string(), "sooner");
  EXPECT_EQ(row(*panel, 1).string(), "later");
  EXPECT_EQ(row(*panel, 0).uid(), "uid-sooner");
  EXPECT_EQ(panel->scriptTextItem(), "events");
  EXPECT_FALSE(row(*panel, 0).dateTimeText().empty());
  // The expected text comes from the row's own cell for 600 s, so the test does not depend on the
  // wording.
  EXPECT_EQ(row(*panel, 0).timeLeftText(),
            row(*panel, 0).eventCell()->timeIntervalToRelativeString(600));
}

TEST_F(SpecialEventsPanelTest, AnEventThatBeginsLeavesAtTheNextRefresh) {
  source_.specialEvents = {occurrenceAt("soon", time_.now() + 25),
                           occurrenceAt("later", time_.now() + 86400 * 3)};
  auto panel = makePanel();
  // Creating the panel already reads the source, so later reads are counted from here.
  int reads = source_.specialReads;
  std::string before = row(*panel, 0).timeLeftText();
  time_.advance(10);  // refreshed every 10 s in its last five minutes
  EXPECT_NE(row(*panel, 0).timeLeftText(), before);
  // An ordinary refresh rewrites the time left from the rows at hand and does not go back to the
  // source.
  EXPECT_EQ(source_.specialReads, reads);
  time_.advance(20);  // the refresh at 30 s finds it begun
  EXPECT_EQ(panel->itemsArray().size(), 2u);
  // The row outlasts the refresh that finds it begun. The read that drops it comes just after,
  // once the clock moves on a little.
  time_.advance(0.01);
  EXPECT_EQ(source_.specialReads, reads + 1);
  ASSERT_EQ(panel->itemsArray().size(), 1u);
  EXPECT_EQ(row(*panel, 0).string(), "later");
}

TEST_F(SpecialEventsPanelTest, ReadAgainHourlyAndOnTheNotification) {
  auto panel = makePanel();
  int reads = source_.specialReads;
  // Without rows the refresh waits for midnight, 80000 s away, so this read belongs to the hourly
  // schedule.
  time_.advance(3600);
  EXPECT_EQ(source_.specialReads, reads + 1);

  source_.specialEvents = {occurrenceAt("new", time_.now() + 86400)};
  // Both settings change before the post, because the one notification makes the panel take up new
  // settings as well as new events.
  defaults_.setFloat(kSpecialEventsPanelOpacity, 0.5f);
  defaults_.setInteger(kSpecialEventCycleTimeValue, 7);
  NotificationCenter::Global().post(notifications::kSpecialEventsUpdated);
  EXPECT_EQ(source_.specialReads, reads + 2);
  EXPECT_EQ(panel->itemsArray().size(), 1u);
  EXPECT_FLOAT_EQ(panel->opacity(), 0.5f);
  EXPECT_EQ(panel->cycleTime(), 7);

  panel.reset();  // no longer listening, no timers left
  NotificationCenter::Global().post(notifications::kSpecialEventsUpdated);
  // Two more hours would bring further reads if the hourly timer had outlived the panel.
  time_.advance(7200);
  EXPECT_EQ(source_.specialReads, reads + 2);
}

TEST_F(SpecialEventsPanelTest, CardHeightsAndTheirTitleOfAtMostThreeLines) {
  // 33 characters a line at the default width (250 - 17).
  const std::string line(33, 'x');
  source_.specialEvents = {occurrenceAt("short", time_.now() + 100),
                           occurrenceAt(line + line + line + line, time_.now() + 200)};
  auto panel = makePanel();
  EXPECT_FLOAT_EQ(row(*panel, 0).headerHeight(), 31);
  EXPECT_FLOAT_EQ(row(*panel, 0).height(), 15 + 31 + 5);
  // The 132 characters need four lines, 60 points, but the title stops at three, 45 points.
  EXPECT_FLOAT_EQ(row(*panel, 1).height(), 45 + 31 + 5);
  EXPECT_FLOAT_EQ(panel->heightOfItems(), 51 + 81);
  EXPECT_EQ(panel->minSize(), (Size{70, 55}));

  const auto& page = panel->tableImage();
  ASSERT_EQ(page->rows.size(), 2u);
  // The page is 248 by 298, two points less each way than the panel, and y grows upwards: the
  // first card starts at 247 and the second at 166.
  EXPECT_EQ(page->rows[0].rect, (Rect{0, 298 - 51, 248, 51}));
  EXPECT_EQ(page->rows[1].rect, (Rect{0, 298 - 51 - 81, 248, 81}));  // cards touch
}

TEST_F(SpecialEventsPanelTest, SelectingACardMutesTheOthers) {
  source_.specialEvents = {occurrenceAt("a", time_.now() + 100),
                           occurrenceAt("b", time_.now() + 200),
                           occurrenceAt("c", time_.now() + 300)};
  auto panel = makePanel();
  // The panel's top is at y 400 and a card with a one-line title is 51 high, so y 339 falls in the
  // second card.
  panel->selectEvent({450, 400 - 51 - 10});  // in the second card
  panel->setSelected(true);
  ASSERT_EQ(panel->currentSelectedItem(), 1);
  const auto& rows = panel->tableImage()->rows;
  EXPECT_EQ((std::vector<bool>{rows[0].deselected, rows[1].deselected, rows[2].deselected}),
            (std::vector<bool>{true, false, true}));
  // The first move puts the pointer inside the panel, so that the second one counts as leaving it.
  host_.cursors.pointerMoved(Point{450, 300});
  host_.cursors.pointerMoved(Point{10, 10});  // leaving the panel restores them
  EXPECT_FALSE(panel->tableImage()->rows[0].deselected);
}

}  // namespace
}  // namespace tw
