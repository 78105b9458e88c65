// RowPlacement: one placement pass of the timeline's cells in rows, which may be done in steps.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/Rect.h"
#include "timeline/PlacementIndex.h"

namespace tw {

class EventCell;
class TimelineView;

// Stacks cells in rows as the view does (timed cells top down below the lowest taken rectangle in
// their way, the others bottom up above the highest one; the panels' frames count as taken while
// a free row exists outside them), one cell after another, and notes each cell's row without
// moving the cell there: the caller applies the rows when the pass is done, so that a pass may
// run over several main-loop turns while the view still shows the rows it had. Each cell's full
// rectangle is computed (calcAndSetBounds) when its turn comes.
class RowPlacement {
 public:
  using Clock = std::chrono::steady_clock;
  using Cells = std::vector<std::shared_ptr<EventCell>>;

  // The cells in the view's drawing order (TimelineView::sortEvents), the view's frames and
  // settings as they are now.
  RowPlacement(TimelineView& view, Cells cells);
  RowPlacement(const RowPlacement&) = delete;
  RowPlacement& operator=(const RowPlacement&) = delete;

  // Places cells until the deadline has passed (checked between cells, after the first) or all
  // are placed; answers whether all are.
  bool placeUntil(std::optional<Clock::time_point> deadline = std::nullopt);
  bool done() const { return stage_ == Stage::Done; }
  // The cells in the order they were placed, each with its row.
  const std::vector<std::pair<std::shared_ptr<EventCell>, float>>& rows() const { return rows_; }

 private:
  enum class Stage { TopDown, BottomUp, Done };
  void placeTopDown(const std::shared_ptr<EventCell>& cell);
  void placeBottomUp(const std::shared_ptr<EventCell>& cell);
  void noteRow(const std::shared_ptr<EventCell>& cell, float y);

  TimelineView& view_;
  Cells cells_;
  Cells bottomUp_;
  std::vector<Rect> frames_;
  Rect bounds_;
  float top_, bottom_;
  PlacementIndex placed_;
  Stage stage_ = Stage::TopDown;
  std::size_t next_ = 0;
  std::vector<std::pair<std::shared_ptr<EventCell>, float>> rows_;
};

}  // namespace tw
