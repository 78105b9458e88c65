// TimelineView: which cells lie hidden under others, so that those renew no text and hold no
// image until they come out.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "timeline/ColumnCover.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

// A cell's image: its box 2 points inside the edges, rounded by the radius, with a 2-point
// border over the box's edge (so its pixels lie 1 point inside the edges). The box's body and
// border are opaque in opaque colours, and cover whole pixels, whole height, between the rounded
// corners; in the corners the edge is smoothed and lets a little of what lies under it through.
constexpr float kBoxInset = 2;
constexpr int kWidestRow = 16384;

// How many opaque cells drawn at the view's opacity must lie over a cell before nothing of it
// shows (its share of a pixel below half a level of 8-bit colour); 0: never, for views so
// transparent that the cells under many others still show.
int coversToHide(float alpha) {
  if (!(alpha > 0.05f)) return 0;
  if (alpha >= 1) return 1;
  double share = alpha;
  for (int covers = 1; covers <= 12; ++covers) {
    share *= 1 - alpha;
    if (share < 0.5 / 255) return covers;
  }
  return 0;
}

int column(float x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp(std::floor(x), -2.0f * kWidestRow, 2.0f * kWidestRow));
}

}  // namespace

void TimelineView::updateHiddenCells() {
  const int needed = coversToHide(alpha_);
  const float width = bounds().width;
  if (needed == 0 || !(width >= 1)) {
    for (const auto& cell : displayEvents_) cell->setHidden(false);
    return;
  }
  const int columns = std::min(column(std::ceil(width)), kWidestRow);

  // The cells of each row (the same y), in the order they are drawn.
  std::vector<std::size_t> order(displayEvents_.size());
  std::iota(order.begin(), order.end(), 0);
  // (A row that is not a number sorts last, and each of its cells stands alone.)
  const auto rowOf = [this](std::size_t index) {
    const float y = displayEvents_[index]->bounds().y;
    return std::isnan(y) ? std::numeric_limits<float>::infinity() : y;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&rowOf](std::size_t a, std::size_t b) { return rowOf(a) < rowOf(b); });

  for (std::size_t start = 0; start < order.size();) {
    const float y = displayEvents_[order[start]]->bounds().y;
    std::size_t end = start + 1;
    while (end < order.size() && displayEvents_[order[end]]->bounds().y == y) ++end;
    if (end - start == 1 || std::isnan(y)) {  // alone in its row: always in sight
      for (std::size_t i = start; i < end; ++i) displayEvents_[order[i]]->setHidden(false);
      start = end;
      continue;
    }
    // One cover per height in the row: a cell is hidden only by cells at least as high.
    std::vector<float> heights;
    for (std::size_t i = start; i < end; ++i)
      heights.push_back(displayEvents_[order[i]]->bounds().height);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<ColumnCover> covers(heights.size(), ColumnCover(columns));

    // From the one drawn last (on top) down. Drawn rectangles are in whole points; a cell is
    // hidden when every column of it in the view lies under enough cells' opaque middles.
    for (std::size_t i = end; i-- > start;) {
      EventCell& cell = *displayEvents_[order[i]];
      const Rect b = cell.bounds();
      const int left = column(b.x), right = column(b.x + b.width);  // columns left..right-1
      const int first = std::max(left + 1, 0), last = std::min(right - 2, columns - 1);
      const bool inRow = !cell.offScreen() && b.width > 0 && b.height > 0 && first <= last;
      const auto level = static_cast<std::size_t>(
          std::lower_bound(heights.begin(), heights.end(), b.height) - heights.begin());
      const bool hidden = inRow && covers[level].least(first, last) >= needed;
      cell.setHidden(hidden);
      if (hidden || !inRow || !cell.coversWhenDrawn(alpha_)) continue;
      const int corner = static_cast<int>(std::ceil(cell.radius() + kBoxInset));
      for (std::size_t lower = 0; lower <= level; ++lower)
        covers[lower].add(left + corner, right - corner - 1);
    }
    start = end;
  }
}

}  // namespace tw
