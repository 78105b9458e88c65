/*
 * Turns a list of occurrences into cells and rows in resumable steps. The constructor indexes the
 * cells on display, runUntil sorts occurrences into dropped, queued, kept and new ones and then
 * places the cells, and commit hands the result to the view. Progress lives in next_, made_ and
 * placement_, so each call goes on where the last one stopped.
 */
#include "timeline/CellDelivery.h"

#include <algorithm>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "timeline/EventCell.h"
#include "timeline/RowPlacement.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

// How many occurrences are taken in between two looks at the clock.
constexpr std::size_t kBetweenClockReadings = 32;

}  // namespace

CellDelivery::CellDelivery(TimelineView& view, const OccurrenceList& list)
    : view_(view),
      list_(list),
      earliest_(view.earliestDisplayInstant()),
      latest_(view.latestDisplayInstant()) {
  const auto& shown = view_.displayEvents();
  shown_.reserve(shown.size());
  owners_.reserve(shown.size());
  for (const auto& cell : shown) {
    std::string key = keyOf(*cell->dataEvent());
    if (key.empty()) continue;
    shown_.emplace(std::move(key), cell.get());
    // Shared ownership keeps an indexed cell alive between turns, even if the view lets go of it
    // meanwhile.
    owners_.emplace(cell.get(), cell);
  }
}

CellDelivery::~CellDelivery() = default;

std::string CellDelivery::keyOf(const Occurrence& event) {
  const auto& calendarEvent = event.icalEvent();
  // Without a uid there is no key: such cells are not indexed, and such occurrences find no match
  // and get a new cell.
  if (!calendarEvent || !calendarEvent->uid()) return std::string();
  return *calendarEvent->uid() + '\n' + std::to_string(event.getStart().instant());
}

void CellDelivery::takeIn(const std::shared_ptr<Occurrence>& event) {
  // An occurrence that ends exactly at the window's start is dropped; one that starts exactly at
  // its end is queued.
  if (!(event->getEnd().instant() > earliest_)) return;
  if (!(event->getStart().instant() < latest_)) {
    view_.insertInQueue(event);
    return;
  }
  std::shared_ptr<EventCell> kept;
  if (!shown_.empty()) {
    auto [first, last] = shown_.equal_range(keyOf(*event));
    for (auto at = first; at != last; ++at) {
      if (at->second->adopt(event)) {
        kept = owners_[at->second];
        // A cell can be kept for one occurrence only. The loop must stop here, since the erased
        // iterator cannot be advanced.
        shown_.erase(at);
        break;
      }
    }
  }
  made_.push_back(kept ? std::move(kept) : view_.makeCell(event));
}

bool CellDelivery::runUntil(std::optional<Clock::time_point> deadline) {
  const auto late = [&deadline] { return deadline && Clock::now() >= *deadline; };
  while (next_ < list_.size()) {
    const std::size_t end = std::min(list_.size(), next_ + kBetweenClockReadings);
    for (; next_ < end; ++next_) {
      takeIn(list_[next_]);
      list_[next_].reset();  // what the view did not keep goes as the delivery goes on
    }
    // The clock is read after a batch, so every call makes progress even with a deadline already
    // past. For 70 occurrences it is read after 32 and 64, not after the last 6.
    if (next_ < list_.size() && late()) return false;
  }
  if (unplaced_) return true;
  if (!placement_) {
    if (view_.resizing()) {
      unplaced_ = true;
      return true;
    }
    // Cells that compare equal keep the order of delivery.
    std::stable_sort(made_.begin(), made_.end(), [](const auto& a, const auto& b) {
      return TimelineView::cellComesBefore(*a, *b);
    });
    placement_ = std::make_unique<RowPlacement>(view_, made_);
    if (late()) return false;
  }
  return placement_->placeUntil(deadline);
}

void CellDelivery::commit() {
  // This must come before the cells are replaced, or the old places would no longer be known.
  for (const auto& cell : view_.displayEvents()) view_.setNeedsDisplayInRect(cell->bounds());
  if (placement_ && placement_->done())
    view_.applyRows(*placement_);
  else
    view_.displayEvents() = std::move(made_);
  for (const auto& cell : view_.displayEvents()) view_.setNeedsDisplayInRect(cell->bounds());
  if (view_.panels()) view_.panels()->getSpecialEvents();
}

}  // namespace tw
