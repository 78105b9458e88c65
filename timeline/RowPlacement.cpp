/*
 * Works out a row for each cell in two stages and records it in rows_, leaving the move to the
 * caller. Cells are taken earliest first: those whose build mode is 1 are stacked from the top
 * down at once, the others are set aside and stacked from the bottom up afterwards. Each result
 * also goes into placed_, so later cells avoid earlier ones, while stage_ and next_ keep the
 * position between calls.
 */
#include "timeline/RowPlacement.h"

#include <algorithm>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

bool isAllDay(const Occurrence& event) {
  const auto& calendarEvent = event.icalEvent();
  return calendarEvent ? calendarEvent->allDayEvent() : event.isAllDay();
}

}  // namespace

// top_, bottom_ and placed_ are computed from bounds_, so it must stay declared before them.
// Drawing bounds at y 0 with height 600 give top_ 602 and bottom_ -1.
RowPlacement::RowPlacement(TimelineView& view, Cells cells)
    : view_(view),
      cells_(std::move(cells)),
      frames_(view.panelFrames()),
      bounds_(view.drawingBounds()),
      top_(bounds_.y + bounds_.height + 2),
      bottom_(bounds_.y - 1),
      placed_(bounds_) {
  rows_.reserve(cells_.size());
}

bool RowPlacement::placeUntil(std::optional<Clock::time_point> deadline) {
  bool placedOne = false;  // each call goes on by one cell at least
  while (stage_ != Stage::Done) {
    if (deadline && placedOne && Clock::now() >= *deadline) return false;
    placedOne = true;
    if (stage_ == Stage::TopDown) {
      if (next_ == cells_.size()) {
        // The others, bottom up, from the earliest.
        std::stable_sort(bottomUp_.begin(), bottomUp_.end(), [](const auto& a, const auto& c) {
          return TimelineView::cellComesBefore(*a, *c);
        });
        // The sort gives drawing order, later starts first, so it is reversed to place the
        // earliest cell lowest.
        std::reverse(bottomUp_.begin(), bottomUp_.end());
        stage_ = Stage::BottomUp;
        next_ = 0;
        continue;
      }
      // From the earliest (the last in drawing order).
      const auto& cell = cells_[cells_.size() - 1 - next_++];
      const long long mode =
          isAllDay(*cell->dataEvent()) ? view_.howBuildsAllDayEvents() : view_.howBuildsEvents();
      if (mode != 1)
        bottomUp_.push_back(cell);
      else
        placeTopDown(cell);
      continue;
    }
    if (next_ == bottomUp_.size()) {
      stage_ = Stage::Done;
      break;
    }
    placeBottomUp(bottomUp_[next_++]);
  }
  return true;
}

// The row is written into a copy of the full rectangle, since the cell itself is not moved; later
// cells are tested against that copy.
void RowPlacement::noteRow(const std::shared_ptr<EventCell>& cell, float y) {
  rows_.emplace_back(cell, y);
  Rect full = cell->realBounds();
  full.y = y;
  placed_.add(cell.get(), full);
}

void RowPlacement::placeTopDown(const std::shared_ptr<EventCell>& cell) {
  const Rect r = cell->calcAndSetBounds();
  const std::vector<Rect> none;
  // Below the lowest taken rectangle in the way; answers whether it found room.
  auto place = [&](const std::vector<Rect>& taken, float& y) {
    // Narrowed by 1 point on each side, so a neighbour overlapping by less than that does not push
    // the cell down. With top_ 602 and height 20 the first try is y 581; a cell there sends it to
    // 560.
    Rect trial{r.x + 1, top_ - r.height - 1, r.width - 2, r.height};
    auto other = view_.takenRectIntersecting(trial, taken, placed_);
    while (other && trial.y > 0) {
      trial.y = other->y - r.height - 1;
      other = view_.takenRectIntersecting(trial, taken, placed_);
    }
    y = trial.y;
    return !other && trial.y >= bottom_;
  };
  float y = 0;
  // If the panels leave no room, the second try ignores their frames. Its answer is not checked: a
  // full view still gives the cell a row, held at bottom_ or above, even if it overlaps.
  if (frames_.empty() || !place(frames_, y)) place(none, y);
  noteRow(cell, std::max(y, bottom_));
}

void RowPlacement::placeBottomUp(const std::shared_ptr<EventCell>& cell) {
  cell->calcAndSetBounds();
  const Rect real = cell->realBounds();
  const std::vector<Rect> none;
  // Above the highest taken rectangle in the way.
  auto place = [&](const std::vector<Rect>& taken, float& y) {
    y = bottom_;
    auto other = view_.takenRectIntersecting({real.x, y, real.width, real.height}, taken, placed_);
    while (other && y + real.height < top_) {
      // One point above the obstacle's upper edge: from y -1 with height 20, the next try is 20.
      // Each step moves up, so the loop ends at top_ at the latest.
      y = other->y + other->height + 1;
      other = view_.takenRectIntersecting({real.x, y, real.width, real.height}, taken, placed_);
    }
    return !other && y + real.height < top_;
  };
  float y = bottom_;
  if (frames_.empty() || !place(frames_, y)) {
    place(none, y);
    // No free row even over the panels: the cell goes back to the lowest row and may overlap
    // others there.
    if (!(y + real.height < top_)) y = bottom_;
  }
  noteRow(cell, y);
}

}  // namespace tw
