#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/cairo/CairoImage.h"
#include "tests/timeline/TimelineTestSupport.h"

namespace tw {
namespace {

using test::TimelineTest;

class HiddenCellsTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    defaults_.setBool(kShowTimeToGoValue, true);
  }
  // A pile at the bottom of a low view: cells starting 10 s apart, the earlier ones longer (so
  // wider, and drawn over the later ones). One lands in the top row, the rest in the pile.
  void deliverPile(int count) {
    OccurrenceList list;
    for (int i = 0; i < count; ++i)
      list.push_back(
          occurrence("cell " + std::to_string(i), 600 + 10.0 * i, 600 + 120.0 * (count - i)));
    view_->newEvents(list, false);
  }
  std::unique_ptr<CairoImage> paint() {
    auto image = CairoImage::create({view_->bounds().width, view_->bounds().height});
    view_->drawRect(image->context(), view_->bounds());
    return image;
  }
  static int timerOf(const EventCell& cell) {
    return CalloutQueue::Global().timeOfNextFireOfObject(&cell, EventCell::kUpdateEvent);
  }
  std::vector<EventCell*> cells(bool hidden) const {
    std::vector<EventCell*> found;
    for (const auto& cell : view_->displayEvents())
      if (cell->hidden() == hidden) found.push_back(cell.get());
    return found;
  }
};

// Hidden cells show nothing: the frame is the same, to half a level of colour, with them left
// out and with every cell drawn; opaque and at the default opacity, which needs more cells over
// one to hide it.
TEST_F(HiddenCellsTest, TheFrameIsTheSameWithTheHiddenCellsLeftOut) {
  for (float alpha : {1.0f, 0.8f}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    defaults_.setFloat(kAlphaValue, alpha);
    makeView({0, 0, 1000, 60});
    deliverPile(40);
    const std::size_t hidden = cells(true).size();
    EXPECT_GT(hidden, 10u);
    EXPECT_LT(hidden, view_->displayEvents().size());
    const auto without = paint();
    for (const auto& cell : view_->displayEvents()) cell->setHidden(false);
    const auto with = paint();
    int worst = 0;
    for (int row = 0; row < with->pixelHeight(); ++row)
      for (int column = 0; column < with->pixelWidth(); ++column) {
        const std::uint32_t a = without->pixel(column, row), b = with->pixel(column, row);
        for (int shift : {0, 8, 16, 24})
          worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                           static_cast<int>((b >> shift) & 0xff)));
      }
    EXPECT_LE(worst, alpha >= 1 ? 0 : 1);
  }
}

// On the virtual clock: a hidden cell has no renewal timer and no image while the cells in sight
// have both and renew their texts; when the view turns so transparent that it shows, it renews
// its texts at once, schedules its renewal and is rendered at the next paint.
TEST_F(HiddenCellsTest, AHiddenCellRenewsNothingAndOneComingOutIsRenewedAtOnce) {
  makeView({0, 0, 1000, 60});
  deliverPile(12);
  paint();
  const std::vector<EventCell*> hidden = cells(true), shown = cells(false);
  ASSERT_GE(hidden.size(), 3u);
  ASSERT_GE(shown.size(), 2u);
  for (const EventCell* cell : hidden) {
    EXPECT_EQ(timerOf(*cell), INT_MAX) << cell->summary();
    EXPECT_EQ(cell->cachedImage(), nullptr) << cell->summary();
  }
  for (const EventCell* cell : shown) {
    EXPECT_LT(timerOf(*cell), INT_MAX) << cell->summary();
    EXPECT_NE(cell->cachedImage(), nullptr) << cell->summary();
  }

  time_.advance(320);  // over five minutes: every time-to-go text has changed
  for (const EventCell* cell : shown) EXPECT_EQ(cell->timeLeftText(), cell->relativeTimeString());
  for (const EventCell* cell : hidden) {
    ASSERT_TRUE(cell->hidden());
    EXPECT_NE(cell->timeLeftText(), cell->relativeTimeString()) << "renewed while hidden";
  }

  defaults_.setFloat(kAlphaValue, 0.3f);
  view_->updateDisplayWhat(8);
  for (const EventCell* cell : hidden) {
    EXPECT_FALSE(cell->hidden());
    EXPECT_EQ(cell->timeLeftText(), cell->relativeTimeString()) << cell->summary();
    EXPECT_LT(timerOf(*cell), INT_MAX) << cell->summary();
  }
  paint();
  for (const EventCell* cell : hidden) EXPECT_NE(cell->cachedImage(), nullptr);
}

}  // namespace
}  // namespace tw
