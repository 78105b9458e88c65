// A large delivery taken in over main-loop turns ends with the cells, rows and hidden cells that
// taking it in at once gives, shows the old cells meanwhile, and is finished at once by whatever
// changes the cells on display first.
#include "timeline/CellDelivery.h"

#include <functional>
#include <limits>
#include <random>

#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/EventCell.h"

namespace tw {
namespace {

using test::TimelineTest;

constexpr std::size_t kAlways = 0;
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

class CellDeliveryTest : public TimelineTest {
 protected:
  // Crowded: an hour on 1000 points, cells of one to four title lines, some all-day, some still
  // to come (queued), some already over; the same list for the same seed.
  OccurrenceList crowd(unsigned seed, std::size_t count) const {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> in(-1800, 4200), length(60, 3600);
    std::uniform_int_distribution<int> words(0, 12), kind(0, 19);
    OccurrenceList list;
    for (std::size_t i = 0; i < count; ++i) {
      std::string title = "event " + std::to_string(seed) + "." + std::to_string(i);
      for (int w = words(random); w > 0; --w) title += " word";
      if (kind(random) == 0)
        list.push_back(allDay(title, static_cast<int>(i % 2)));
      else
        list.push_back(occurrence(title, in(random), length(random)));
    }
    return list;
  }
  std::unique_ptr<TimelineView> otherView() {
    auto view = std::make_unique<TimelineView>(
        Rect{0, 0, 1000, 300}, nullptr,
        TimelineViewServices{&model_, &preferences_, &layout_, imageInfo_});
    return view;
  }
  static void expectSameCells(const TimelineView& spread, const TimelineView& atOnce) {
    ASSERT_EQ(spread.displayEvents().size(), atOnce.displayEvents().size());
    EXPECT_EQ(spread.queue().count(), atOnce.queue().count());
    int hidden = 0;
    for (std::size_t i = 0; i < atOnce.displayEvents().size(); ++i) {
      const EventCell& a = *spread.displayEvents()[i];
      const EventCell& b = *atOnce.displayEvents()[i];
      ASSERT_EQ(a.summary(), b.summary()) << i;
      EXPECT_EQ(a.bounds(), b.bounds()) << a.summary();
      EXPECT_EQ(a.hidden(), b.hidden()) << a.summary();
      hidden += b.hidden();
    }
    EXPECT_GT(hidden, 0) << "a crowd hides cells under others";
  }
};

TEST_F(CellDeliveryTest, SpreadOverTurnsItEndsAsTakenAtOnceAndShowsTheOldCellsMeanwhile) {
  defaults_.setFloat(kAlphaValue, 0.8f);
  const OccurrenceList list = crowd(1, 1500);
  makeView().setDeliverySpreading(kNever, 0);
  std::unique_ptr<TimelineView> spread = otherView();
  // Cells of an earlier delivery, some of which the new one keeps.
  spread->setDeliverySpreading(kNever, 0);
  spread->newEvents(OccurrenceList(list.begin(), list.begin() + 40), false);
  const TimelineView::Cells before = spread->displayEvents();
  ASSERT_FALSE(before.empty());

  spread->setDeliverySpreading(kAlways, 0);
  spread->newEvents(list, false);
  EXPECT_TRUE(spread->deliveryUnderWay());
  EXPECT_EQ(spread->displayEvents(), before) << "the old cells until the new ones are placed";
  view_->newEvents(list, false);
  time_.loop().runDue();
  EXPECT_FALSE(spread->deliveryUnderWay());
  expectSameCells(*spread, *view_);
  // And as the view's own placement pass places the same cells.
  std::vector<Rect> rows;
  for (const auto& cell : spread->displayEvents()) rows.push_back(cell->bounds());
  spread->placeEventsWithAnimation(false);
  for (std::size_t i = 0; i < rows.size(); ++i)
    ASSERT_EQ(spread->displayEvents()[i]->bounds(), rows[i])
        << spread->displayEvents()[i]->summary();

  // A view that goes while a delivery is under way leaves nothing behind on the loop.
  spread->newEvents(crowd(2, 1500), false);
  EXPECT_TRUE(spread->deliveryUnderWay());
  spread.reset();
  time_.loop().runDue();
}

TEST_F(CellDeliveryTest, WhatChangesTheCellsFinishesADeliveryUnderWayFirst) {
  defaults_.setFloat(kAlphaValue, 0.8f);
  const OccurrenceList list = crowd(3, 1200);
  const OccurrenceList next = crowd(4, 1200);
  struct Case {
    const char* what;
    std::function<void(TimelineView&)> act;
    bool underWayAfter;
  };
  const Case cases[] = {
      {"a movement step", [](TimelineView& v) { v.doMovementUpdating(); }, false},
      {"the queue's check", [](TimelineView& v) { v.checkQueue(); }, false},
      {"a setting", [](TimelineView& v) { v.updateDisplayWhat(8); }, false},
      {"a placement", [](TimelineView& v) { v.placeEventsWithAnimation(false); }, false},
      {"the next delivery", [&next](TimelineView& v) { v.newEvents(next, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeView().setDeliverySpreading(kNever, 0);
    std::unique_ptr<TimelineView> spread = otherView();
    spread->setDeliverySpreading(kAlways, 0);
    spread->newEvents(list, false);
    view_->newEvents(list, false);
    ASSERT_TRUE(spread->deliveryUnderWay());
    c.act(*spread);
    c.act(*view_);
    EXPECT_EQ(spread->deliveryUnderWay(), c.underWayAfter);
    time_.loop().runDue();
    EXPECT_FALSE(spread->deliveryUnderWay());
    expectSameCells(*spread, *view_);
  }
}

}  // namespace
}  // namespace tw
