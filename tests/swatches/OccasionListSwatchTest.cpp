/*
 * Runs the special-event list swatch on a virtual clock against a stub host and data source. A
 * test fills source_ before it builds the swatch, because construction already reads the events.
 * Advancing time_ then fires the swatch's timers, and source_.specialReads separates a refresh of
 * the rows it holds from a new read of the source. The remaining tests cover row filtering and
 * order, card geometry and selection.
 */
#include <gtest/gtest.h>

#include "model/Notifications.h"
#include "platform/NotificationCenter.h"
#include "preferences/PreferenceKeys.h"
#include "swatches/OccasionListSwatch.h"
#include "tests/swatches/SwatchTestSupport.h"

namespace tw {
namespace {

using test::occurrenceAt;

// The virtual clock starts at 2001-09-09 01:46:40 UTC: the next minute is 20 s away, the next
// hour 800 s and the next midnight 80000 s.
class SpecialEventListSwatchTest : public test::SwatchTest {
 protected:
  std::unique_ptr<SpecialEventListSwatch> makeSwatch() {
    return std::make_unique<SpecialEventListSwatch>(host_, defaults_, source_);
  }
  // The cast is unchecked: it relies on this swatch holding only SpecialEventListItem rows.
  static const SpecialEventListItem& row(const SpecialEventListSwatch& swatch, int index) {
    return static_cast<const SpecialEventListItem&>(*swatch.itemsArray().at(index));
  }
  // Seconds from the virtual now to the pending timer, so the result shrinks once a test advances
  // the clock.
  double refreshIn(const SpecialEventListSwatch& swatch) const {
    return swatch.updateEventsTimer()->fireDate() - time_.now();
  }
};

TEST_F(SpecialEventListSwatchTest, UpdateClassesAtTheirBoundaries) {
  struct Case {
    double toGo;
    int updateClass;
  };
  // The class changes at 300 s, at 90000 s (a day and an hour) and at 608400 s (a week and an
  // hour). An event half a second past still counts as 0; at 1.5 s past it is -1.
  const Case cases[] = {{-1.5, -1}, {-0.5, 0},  {0, 0},      {299, 0},    {299.9, 0},     {300, 1},
                        {89999, 1}, {90000, 2}, {608399, 2}, {608400, 3}, {86400 * 30, 3}};
  for (const auto& c : cases) {
    SpecialEventListItem item(occurrenceAt("x", time_.now() + c.toGo));
    EXPECT_EQ(item.getNextTimeToUpdate(), c.updateClass) << c.toGo;
  }
}

TEST_F(SpecialEventListSwatchTest, TheNearestEventSetsTheRefresh) {
  struct Case {
    double toGo;
    double refreshIn;
  };
  // Class 0 refreshes after 10 s, class 1 at the next minute, class 2 at the next hour and class 3
  // at midnight. The far event comes first in the source, so the nearest one must win whatever the
  // order.
  const Case cases[] = {{299, 10}, {300, 20}, {90000 - 1, 20}, {90000, 800}, {608400, 80000}};
  for (const auto& c : cases) {
    source_.specialEvents = {occurrenceAt("far", time_.now() + 40 * 86400),
                             occurrenceAt("near", time_.now() + c.toGo)};
    auto swatch = makeSwatch();
    EXPECT_NEAR(refreshIn(*swatch), c.refreshIn, 1e-6) << c.toGo;
  }
  source_.specialEvents.clear();
  EXPECT_NEAR(refreshIn(*makeSwatch()), 80000, 1e-6);  // no rows: at midnight
}

TEST_F(SpecialEventListSwatchTest, ARefreshDueWithinASecondWaitsOne) {
  // The next minute is now 0.5 s off and the event, an hour away, is in class 1, so the wait would
  // be 0.5 s without the lower limit of 1 s.
  time_.advance(19.5);  // half a second before the minute
  source_.specialEvents = {occurrenceAt("soon", time_.now() + 3600)};
  auto swatch = makeSwatch();
  EXPECT_NEAR(refreshIn(*swatch), 1, 1e-6);
}

TEST_F(SpecialEventListSwatchTest, RowsStartAfterNowSoonestFirst) {
  double now = time_.now();
  // An event that starts exactly now is dropped along with the past one.
  source_.specialEvents = {occurrenceAt("later", now + 7200), occurrenceAt("now", now),
                           occurrenceAt("past", now - 60), occurrenceAt("sooner", now + 600)};
  auto swatch = makeSwatch();
  ASSERT_EQ(swatch->itemsArray().size(), 2u);
  EXPECT_EQ(row(*swatch, 0).string(), "sooner");
  EXPECT_EQ(row(*swatch, 1).string(), "later");
  EXPECT_EQ(row(*swatch, 0).uid(), "uid-sooner");
  EXPECT_EQ(swatch->scriptTextItem(), "events");
  EXPECT_FALSE(row(*swatch, 0).dateTimeText().empty());
  EXPECT_EQ(row(*swatch, 0).timeLeftText(),
            row(*swatch, 0).eventCell()->timeIntervalToRelativeString(600));
}

TEST_F(SpecialEventListSwatchTest, AnEventThatBeginsLeavesAtTheNextRefresh) {
  // With 25 s to go the refreshes fall at 10, 20 and 30 s, so the start passes between two of
  // them.
  source_.specialEvents = {occurrenceAt("soon", time_.now() + 25),
                           occurrenceAt("later", time_.now() + 86400 * 3)};
  auto swatch = makeSwatch();
  int reads = source_.specialReads;
  std::string before = row(*swatch, 0).timeLeftText();
  time_.advance(10);  // refreshed every 10 s in its last five minutes
  EXPECT_NE(row(*swatch, 0).timeLeftText(), before);
  // An ordinary refresh renews the time text of the rows it has, without reading the source.
  EXPECT_EQ(source_.specialReads, reads);
  time_.advance(20);  // the refresh at 30 s finds it begun
  EXPECT_EQ(swatch->itemsArray().size(), 2u);
  // The new read does not happen within the refresh itself but just after it, hence this small
  // extra step. The source still returns the begun event; the swatch filters it out.
  time_.advance(0.01);
  EXPECT_EQ(source_.specialReads, reads + 1);
  ASSERT_EQ(swatch->itemsArray().size(), 1u);
  EXPECT_EQ(row(*swatch, 0).string(), "later");
}

TEST_F(SpecialEventListSwatchTest, ReadAgainHourlyAndOnTheNotification) {
  auto swatch = makeSwatch();
  int reads = source_.specialReads;
  time_.advance(3600);
  EXPECT_EQ(source_.specialReads, reads + 1);

  source_.specialEvents = {occurrenceAt("new", time_.now() + 86400)};
  // Both preferences are stored before the post, and the swatch must show them after it.
  defaults_.setFloat(kPDatas01, 0.5f);
  defaults_.setInteger(kSpecialEventCycleTimeValue, 7);
  NotificationCenter::Global().post(notifications::kSpecialEventsUpdated);
  EXPECT_EQ(source_.specialReads, reads + 2);
  EXPECT_EQ(swatch->itemsArray().size(), 1u);
  EXPECT_FLOAT_EQ(swatch->opacity(), 0.5f);
  EXPECT_EQ(swatch->cycleTime(), 7);

  swatch.reset();  // no longer listening, no timers left
  NotificationCenter::Global().post(notifications::kSpecialEventsUpdated);
  // Two hours would cover two hourly reads, so an unchanged count shows that the timer is gone.
  time_.advance(7200);
  EXPECT_EQ(source_.specialReads, reads + 2);
}

TEST_F(SpecialEventListSwatchTest, CardHeightsAndTheirTitleOfAtMostThreeLines) {
  // 33 characters a line at the default width (250 - 17).
  const std::string line(33, 'x');
  // The second title has 132 characters, four lines of 33, but is cut to three: 3 x 15 = 45, and
  // 45 + 31 + 5 = 81.
  source_.specialEvents = {occurrenceAt("short", time_.now() + 100),
                           occurrenceAt(line + line + line + line, time_.now() + 200)};
  auto swatch = makeSwatch();
  EXPECT_FLOAT_EQ(row(*swatch, 0).headerHeight(), 31);
  EXPECT_FLOAT_EQ(row(*swatch, 0).height(), 15 + 31 + 5);
  EXPECT_FLOAT_EQ(row(*swatch, 1).height(), 45 + 31 + 5);
  EXPECT_FLOAT_EQ(swatch->heightOfItems(), 51 + 81);
  EXPECT_EQ(swatch->minSize(), (Size{70, 55}));

  const auto& page = swatch->tableImage();
  ASSERT_EQ(page->rows.size(), 2u);
  // Rows are placed downwards from the page's top at y 298, so the first card starts at 247 and
  // the second at 166.
  EXPECT_EQ(page->rows[0].rect, (Rect{0, 298 - 51, 248, 51}));
  EXPECT_EQ(page->rows[1].rect, (Rect{0, 298 - 51 - 81, 248, 81}));  // cards touch
}

TEST_F(SpecialEventListSwatchTest, SelectingACardMutesTheOthers) {
  source_.specialEvents = {occurrenceAt("a", time_.now() + 100),
                           occurrenceAt("b", time_.now() + 200),
                           occurrenceAt("c", time_.now() + 300)};
  auto swatch = makeSwatch();
  // The point is in host coordinates: y 339 is below the first card, which ends at 348.
  swatch->selectEvent({450, 400 - 51 - 10});  // in the second card
  swatch->setSelected(true);
  ASSERT_EQ(swatch->currentSelectedItem(), 1);
  const auto& rows = swatch->tableImage()->rows;
  EXPECT_EQ((std::vector<bool>{rows[0].deselected, rows[1].deselected, rows[2].deselected}),
            (std::vector<bool>{true, false, true}));
  // The pointer has to be inside first, so that the second move crosses the swatch's edge.
  host_.cursors.pointerMoved(Point{450, 300});
  host_.cursors.pointerMoved(Point{10, 10});  // leaving the swatch restores them
  EXPECT_FALSE(swatch->tableImage()->rows[0].deselected);
}

}  // namespace
}  // namespace tw
