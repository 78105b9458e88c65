#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/PlacementIndex.h"
#include "timeline/TimelineViewPanels.h"

namespace tw {
namespace {

using test::TimelineTest;

// The placement rule testing every pair: each cell, in placement order, against every cell
// placed before it, with the panels' frames taken while a free row is left outside them.
// Answers the rows (y) of the view's cells, in the view's order.
std::vector<float> pairwisePlacement(const TimelineView& view) {
  const Rect b = view.drawingBounds();
  const float top = b.y + b.height + 2;
  const float bottom = b.y - 1;
  const std::vector<Rect> frames = view.panelFrames(), none;
  const auto& cells = view.displayEvents();  // sorted: later starts first
  std::vector<Rect> placed;
  std::vector<float> rows(cells.size());
  const auto taken = [&](const Rect& rect, const std::vector<Rect>& also) -> std::optional<Rect> {
    const Rect narrowed = insetRect(rect, 0.01f, 0);
    for (const Rect& other : placed)
      if (rectsIntersect(other, narrowed)) return other;
    for (const Rect& frame : also)
      if (rectsIntersect(frame, narrowed)) return frame;
    return std::nullopt;
  };
  const auto topDown = [&](const EventCell& cell) {
    const bool allDay = cell.dataEvent()->isAllDay();
    return (allDay ? view.howBuildsAllDayEvents() : view.howBuildsEvents()) == 1;
  };
  for (std::size_t i = cells.size(); i-- > 0;) {
    if (!topDown(*cells[i])) continue;
    const Rect r = cells[i]->realBounds();
    const auto place = [&](const std::vector<Rect>& also, float& y) {
      Rect trial{r.x + 1, top - r.height - 1, r.width - 2, r.height};
      auto other = taken(trial, also);
      while (other && trial.y > 0) {
        trial.y = other->y - r.height - 1;
        other = taken(trial, also);
      }
      y = trial.y;
      return !other && trial.y >= bottom;
    };
    float y = 0;
    if (frames.empty() || !place(frames, y)) place(none, y);
    rows[i] = std::max(y, bottom);
    placed.push_back({r.x, rows[i], r.width, r.height});
  }
  for (std::size_t i = cells.size(); i-- > 0;) {
    if (topDown(*cells[i])) continue;
    const Rect r = cells[i]->realBounds();
    const auto place = [&](const std::vector<Rect>& also, float& y) {
      y = bottom;
      auto other = taken({r.x, y, r.width, r.height}, also);
      while (other && y + r.height < top) {
        y = other->y + other->height + 1;
        other = taken({r.x, y, r.width, r.height}, also);
      }
      return !other && y + r.height < top;
    };
    float y = bottom;
    if (frames.empty() || !place(frames, y)) {
      place(none, y);
      if (!(y + r.height < top)) y = bottom;
    }
    rows[i] = y;
    placed.push_back({r.x, y, r.width, r.height});
  }
  return rows;
}

struct EmptySource : PanelDataSource {
  TodoList getTodos() override { return {}; }
  OccurrenceList getSpecialEvents() override { return {}; }
};

class PlacementIndexTest : public TimelineTest {};

// Random cells (timed and all-day, one to four title lines, overlapping, touching, piling up at
// the bottom) in both modes, on views of several heights, with and without the panels in their
// default places: the placement through the index
// gives every cell the row the pairwise rule gives it.
TEST_F(PlacementIndexTest, GivesTheFramesOfPairwisePlacementOnRandomCells) {
  EmptySource source;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int count) { return static_cast<int>(random() % count); };
    defaults_.setInteger(kHowTimedEventsEnter, pick(2));
    defaults_.setInteger(kHowAllDayEventsEnter, pick(2));
    defaults_.setBool(kDrawProportionalValue, pick(2) == 0);
    makeView({0, 0, static_cast<float>(600 + pick(800)), static_cast<float>(60 + pick(500))});
    if (pick(2)) view_->setPanels(std::make_unique<TimelineViewPanels>(*view_, nullptr, &source));
    OccurrenceList list;
    const int count = 20 + pick(300);
    for (int i = 0; i < count; ++i) {
      const std::string summary =
          "cell " + std::to_string(i) + std::string(static_cast<std::size_t>(pick(4) * 30), 'x');
      if (pick(8) == 0)
        list.push_back(allDay(summary, pick(2), 1 + pick(2)));
      else  // starts on whole minutes, so that some cells touch
        list.push_back(occurrence(summary, 60.0 * (pick(60) - 6), 60.0 * (1 + pick(40))));
    }
    view_->newEvents(list, false);
    const std::vector<float> expected = pairwisePlacement(*view_);
    const auto& cells = view_->displayEvents();
    ASSERT_EQ(cells.size(), expected.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
      ASSERT_EQ(cells[i]->realBounds().y, expected[i]) << cells[i]->summary();
  }
}

// Rectangles far outside the grid fall into its edge buckets and are still found; rectangles of
// no area or not a number meet nothing; the first cell added wins over a later one.
TEST(PlacementIndex, FindsTheFirstOverlapAnywhereAndNothingWithoutArea) {
  PlacementIndex index({0, 0, 1000, 300});
  auto* first = reinterpret_cast<EventCell*>(0x10);
  auto* second = reinterpret_cast<EventCell*>(0x20);
  auto* far = reinterpret_cast<EventCell*>(0x30);
  index.add(first, {100, 100, 200, 40});
  index.add(second, {150, 90, 200, 40});
  index.add(far, {-1e5f, 5e4f, 1e4f, 40});
  index.add(second, {10, 10, 0, 40});
  EXPECT_EQ(index.firstIntersecting({290, 125, 100, 5}), first);
  EXPECT_EQ(index.firstIntersecting({310, 125, 100, 5}), second);
  EXPECT_EQ(index.firstIntersecting({200, 95, 10, 10}), first);
  EXPECT_EQ(index.firstIntersecting({300, 100, 10, 10}), second) << "first ends at 300";
  EXPECT_EQ(index.firstIntersecting({-1e5f + 10, 5e4f + 10, 5, 5}), far);
  EXPECT_EQ(index.firstIntersecting({-1e5f - 10, 5e4f + 10, 5, 5}), nullptr);
  EXPECT_EQ(index.firstIntersecting({5, 5, 50, 50}), nullptr) << "no area is never placed";
  EXPECT_EQ(index.firstIntersecting({std::nanf(""), 100, 500, 40}), nullptr);
  EXPECT_EQ(index.firstIntersecting({120, 100, 0, 40}), nullptr);
}

}  // namespace
}  // namespace tw
