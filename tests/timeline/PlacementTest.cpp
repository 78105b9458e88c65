#include <gtest/gtest.h>

#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/AllDayEventCell.h"
#include "timeline/TimelineViewPanels.h"

namespace tw {
namespace {

using test::TimelineTest;

class PlacementTest : public TimelineTest {
 protected:
  // Fixed metrics, no header lines: every one-line cell is 21 points high, two lines 36.
  void deliver(const OccurrenceList& list) { view_->newEvents(list, false); }
  float y(const std::string& summary) const { return cell(summary)->bounds().y; }
  float height(const std::string& summary) const { return cell(summary)->bounds().height; }
};

TEST_F(PlacementTest, TopDownStacksOverlappingCellsAndSharesFreeRows) {
  makeView();  // 1000 x 300: top = 302
  // "first" 600..1200 s from now, "second" overlaps it (two lines high), "third" and "touching"
  // lie beside both; "touching" begins exactly where "third" ends.
  deliver({occurrence("first", 600, 600), occurrence("second " + std::string(30, 's'), 900, 600),
           occurrence("third", 1800, 300), occurrence("touching", 2100, 300)});
  ASSERT_EQ(view_->displayEvents().size(), 4u);
  // 302 - 21 - 1 = 280; the second cell goes below it at 280 - 36 - 1 = 243.
  EXPECT_FLOAT_EQ(y("first"), 302 - height("first") - 1);
  const std::string second = "second " + std::string(30, 's');
  EXPECT_FLOAT_EQ(y(second), y("first") - height(second) - 1);
  EXPECT_GT(height(second), height("first"));
  EXPECT_FLOAT_EQ(y("third"), 301 - height("third"));
  // Edges that only touch are no overlap, so both keep the top row.
  EXPECT_FLOAT_EQ(y("touching"), y("third"));
}

TEST_F(PlacementTest, BottomUpStacksFromBelowAndFallsBackToTheBottomRow) {
  defaults_.setInteger(kHowTimedEventsEnter, 0);
  makeView({0, 0, 1000, 60});  // top = 62: two rows of 21 fit, a third does not
  deliver({occurrence("a", 600, 600), occurrence("b", 700, 600), occurrence("c", 800, 600)});
  EXPECT_FLOAT_EQ(y("a"), -1);
  EXPECT_FLOAT_EQ(y("b"), -1 + height("a") + 1);
  EXPECT_FLOAT_EQ(y("c"), -1) << "would reach the top: back to the bottom, over the others";
}

TEST_F(PlacementTest, MixedModesStackAllDayCellsFromTheBottomAroundTimedOnes) {
  defaults_.setInteger(kHowAllDayEventsEnter, 0);
  makeView({0, 0, 1000, 70});  // top = 72
  // One day is 24000 points: the all-day cells cover the whole width.
  deliver({occurrence("timed", 600, 600), allDay("day a", 0), allDay("day b", 0)});
  EXPECT_FLOAT_EQ(y("timed"), 72 - 21 - 1);
  EXPECT_FLOAT_EQ(y("day a"), -1);
  EXPECT_FLOAT_EQ(y("day b"), 21);
  // A third all-day cell would reach the timed one's row and the top: the bottom row again.
  deliver(
      {occurrence("timed", 600, 600), allDay("day a", 0), allDay("day b", 0), allDay("day c", 0)});
  EXPECT_FLOAT_EQ(y("day c"), -1);
}

// The panels' default places take the bottom corners; cells keep clear of their frames while a
// free row is left, and go under one only when there is no other room; top down and bottom up.
TEST_F(PlacementTest, CellsKeepClearOfThePanelsWhileThereIsRoom) {
  struct EmptySource : PanelDataSource {
    TodoList getTodos() override { return {}; }
    OccurrenceList getSpecialEvents() override { return {}; }
  } source;
  struct Case {
    Rect view;
    long long mode;
  } cases[] = {
      {{0, 0, 1000, 300}, 1}, {{0, 0, 800, 200}, 1}, {{0, 0, 1920, 1080}, 1},
      {{0, 0, 1000, 300}, 0}, {{0, 0, 800, 200}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(NSStringFromRect(c.view) + " mode " + std::to_string(c.mode));
    defaults_.setInteger(kHowTimedEventsEnter, c.mode);
    makeView(c.view);
    view_->setPanels(std::make_unique<TimelineViewPanels>(*view_, nullptr, &source));
    auto& pair = static_cast<TimelineViewPanels*>(view_->panels())->panels();
    const Rect todo = pair.todoListPanel()->bounds();
    const Rect special = pair.specialEventListPanel()->bounds();
    ASSERT_TRUE(pair.todoListPanel()->atDefaultPlace());
    auto clear = [&](const EventCell& cell) {
      return !rectsIntersect(cell.realBounds(), todo) &&
             !rectsIntersect(cell.realBounds(), special);
    };
    // Cells that all overlap in time, right after the finish line, over the todo panel's width.
    auto crowd = [&](int count) {
      OccurrenceList list;
      for (int i = 0; i < count; ++i) list.push_back(occurrence("e" + std::to_string(i), i, 600));
      deliver(list);
    };
    const int rowsAbove = static_cast<int>((c.view.height - todo.maxY()) / 22) - 1;
    crowd(rowsAbove);
    for (const auto& cell : view_->displayEvents())
      EXPECT_TRUE(clear(*cell)) << cell->summary() << " at "
                                << NSStringFromRect(cell->realBounds());

    // More than the rows beside the panels hold: the first ones stay clear, the rest are still
    // placed inside the view, some under the panel.
    const int all = static_cast<int>(c.view.height / 22);
    crowd(all);
    bool someUnder = false;
    for (int i = 0; i < all; ++i) {
      const EventCell* placed = cell("e" + std::to_string(i));
      ASSERT_NE(placed, nullptr);
      if (i < rowsAbove) {
        EXPECT_TRUE(clear(*placed)) << placed->summary();
      }
      someUnder = someUnder || !clear(*placed);
      EXPECT_GE(placed->realBounds().y, -1);
      EXPECT_LE(placed->realBounds().maxY(), c.view.height + 2);
    }
    EXPECT_TRUE(someUnder);
  }
}

// Every key compared here runs downward: start 1200 comes before 600, end 1500 before 1200, and
// summary b before a.
TEST_F(PlacementTest, CellsAreOrderedLatestStartFirstThenEndSummaryAndUid) {
  makeView();
  deliver({occurrence("b", 600, 600), occurrence("late", 1200, 60), occurrence("a", 600, 600),
           occurrence("longer", 600, 900)});
  std::vector<std::string> order;
  for (const auto& cell : view_->displayEvents()) order.push_back(cell->summary());
  EXPECT_EQ(order, (std::vector<std::string>{"late", "longer", "b", "a"}));
}

TEST_F(PlacementTest, DeliveriesShowTheWindowQueueTheRestAndDropTheEnded) {
  makeView();
  // Window: from 6 minutes ago to 55 minutes from now (54 minutes and one).
  deliver({occurrence("ended", -1000, 500), occurrence("running", -600, 1200),
           occurrence("soon", 3000, 60), occurrence("later", 4000, 60),
           occurrence("latest", 5000, 60)});
  EXPECT_NE(cell("running"), nullptr);
  EXPECT_NE(cell("soon"), nullptr);
  EXPECT_EQ(cell("ended"), nullptr);
  EXPECT_EQ(view_->displayEvents().size(), 2u);
  ASSERT_EQ(view_->queue().count(), 2u);
  EXPECT_EQ((*view_->queue().begin())->summary(), "later");

  // "later" comes within the window at 700 s and enters one second after: at 701 s.
  time_.advance(700);
  EXPECT_EQ(cell("later"), nullptr);
  time_.advance(1);
  ASSERT_NE(cell("later"), nullptr);
  EXPECT_TRUE(cell("later")->fading()) << "a new cell fades in";
  EXPECT_EQ(view_->queue().count(), 1u);
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view_.get(),
                                                          TimelineView::kCheckQueueAndReSchedule),
            1000);

  // A full delivery replaces everything at once and refills the queue.
  deliver({occurrence("alone", 600, 60)});
  EXPECT_EQ(view_->displayEvents().size(), 1u);
  EXPECT_TRUE(view_->queue().isEmpty());
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view_.get(),
                                                          TimelineView::kCheckQueueAndReSchedule),
            2147483647);
}

TEST_F(PlacementTest, AnEarlierQueuedStartMovesTheCheckForward) {
  makeView();
  deliver({occurrence("far", 9000, 60)});
  const Selector check = TimelineView::kCheckQueueAndReSchedule;
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view_.get(), check), 9000 - 3300 + 1);
  view_->newEvents({occurrence("nearer", 5000, 60)}, true);
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view_.get(), check), 5000 - 3300 + 1);
  view_->newEvents({occurrence("between", 6000, 60)}, true);
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view_.get(), check), 5000 - 3300 + 1);
  EXPECT_EQ(view_->queue().count(), 3u);
}

TEST_F(PlacementTest, ADeliveredAgainOccurrenceCrossFadesOverEightTenthsOfASecond) {
  makeView();
  deliver({occurrence("standup", 600, 600)});
  auto old = view_->displayEvents().front();
  // A trickle delivery within the window: a queue check due at once.
  view_->newEvents({occurrence("standup", 600, 600)}, true);
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view_.get(),
                                                          TimelineView::kCheckQueueAndReSchedule),
            0);
  time_.advance(1);  // the callout queue serves it
  ASSERT_EQ(view_->displayEvents().size(), 2u);
  auto fresh = view_->displayEvents().front() == old ? view_->displayEvents().back()
                                                     : view_->displayEvents().front();
  EXPECT_TRUE(old->fading());
  EXPECT_TRUE(fresh->fading());
  EXPECT_FLOAT_EQ(old->fadeFactor(), 1);
  EXPECT_FLOAT_EQ(fresh->fadeFactor(), 0);
  EXPECT_EQ(fresh->bounds().y, old->bounds().y) << "the new cell takes the old one's row";
  ASSERT_TRUE(view_->animationTimer());

  const double start = time_.now();
  time_.loop().advanceTo(start + 0.4);
  view_->animationPing();
  EXPECT_FLOAT_EQ(fresh->fadeFactor(), 0.5f);
  EXPECT_FLOAT_EQ(old->fadeFactor(), 0.5f);
  time_.loop().advanceTo(start + 0.85);  // the frame at 0.84 s ends it
  EXPECT_FALSE(fresh->fading());
  EXPECT_FALSE(old->fading());
  ASSERT_EQ(view_->displayEvents().size(), 1u);
  EXPECT_EQ(view_->displayEvents().front(), fresh);
  EXPECT_FALSE(view_->animationTimer()) << "the timer stops with the last fade";
  EXPECT_TRUE(view_->animations().empty());
}

TEST_F(PlacementTest, WithFewerAnimationsACrossFadeEndsInOneFrame) {
  makeView();
  view_->setAnimationsEnabled(false);
  deliver({occurrence("standup", 600, 600)});
  auto old = view_->displayEvents().front();
  view_->newEvents({occurrence("standup", 600, 600)}, true);
  time_.advance(1);  // the queue check places the new cell
  ASSERT_EQ(view_->displayEvents().size(), 2u);
  auto fresh = view_->displayEvents().front() == old ? view_->displayEvents().back()
                                                     : view_->displayEvents().front();
  // Before any frame: the new cell whole, the old one not drawn.
  EXPECT_FLOAT_EQ(fresh->compositingAlpha(1), 1);
  EXPECT_FLOAT_EQ(old->compositingAlpha(1), 0);
  // One frame ends it.
  time_.loop().advanceTo(time_.now() + TimelineView::kAnimationInterval + 0.001);
  EXPECT_TRUE(view_->animations().empty());
  EXPECT_FALSE(view_->animationTimer());
  ASSERT_EQ(view_->displayEvents().size(), 1u);
  EXPECT_EQ(view_->displayEvents().front(), fresh);
  EXPECT_FALSE(fresh->fading());
  // The cells still move with time.
  const float x = fresh->bounds().x;
  time_.advance(120);
  view_->doMovementUpdating();
  EXPECT_LT(fresh->bounds().x, x);
}

TEST_F(PlacementTest, OverlappingFadesShareFramesAndTheTimerStopsWithTheLater) {
  makeView();
  deliver({});
  view_->addCrossFadeAnimation({}, {view_->makeCell(occurrence("one", 600, 60))});
  time_.advance(0.5);
  // Starts half a second into the first fade: at 0.9 s only the second is left, and at 1.4 s
  // neither.
  view_->addCrossFadeAnimation({}, {view_->makeCell(occurrence("two", 600, 60))});
  EXPECT_EQ(view_->animations().size(), 2u);
  time_.advance(0.4);
  EXPECT_EQ(view_->animations().size(), 1u);
  ASSERT_TRUE(view_->animationTimer());
  time_.advance(0.5);
  EXPECT_TRUE(view_->animations().empty());
  EXPECT_FALSE(view_->animationTimer());
  view_->addCrossFadeAnimation({}, {});
  EXPECT_TRUE(view_->animations().empty()) << "nothing to fade starts nothing";
}

TEST_F(PlacementTest, RectanglesIntersectOnlyWithAreaAndNotSideBySide) {
  makeView();
  deliver({occurrence("a", 600, 600)});
  Rect a = cell("a")->realBounds();
  EXPECT_EQ(view_->anotherRectIntersects(a), cell("a"));
  // Sharing an edge is not enough, on either side, and neither is a rectangle without width.
  EXPECT_EQ(view_->anotherRectIntersects({a.x + a.width, a.y, 50, a.height}), nullptr);
  EXPECT_EQ(view_->anotherRectIntersects({a.x - 50, a.y, 50, a.height}), nullptr);
  EXPECT_EQ(view_->anotherRectIntersects({a.x, a.y, 0, a.height}), nullptr);
  // An overlap of 0.02 points already counts.
  EXPECT_EQ(view_->anotherRectIntersects({a.x + a.width - 0.02f, a.y, 50, a.height}), cell("a"));
}

}  // namespace
}  // namespace tw
