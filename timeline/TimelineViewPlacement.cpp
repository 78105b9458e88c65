// TimelineView: deliveries of occurrences, the queue of those still to come, and the rows of the
// cells.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "model/CalloutQueue.h"
#include "panels/Panel.h"
#include "timeline/AllDayEventCell.h"
#include "timeline/PlacementIndex.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

bool isAllDay(const Occurrence& event) {
  const auto& calendarEvent = event.icalEvent();
  return calendarEvent ? calendarEvent->allDayEvent() : event.isAllDay();
}

// -1, 0 or 1 as a is less than, equal to or greater than b.
int compareInstants(double a, double b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

std::shared_ptr<EventCell> TimelineView::makeCell(std::shared_ptr<Occurrence> event) {
  if (isAllDay(*event)) return std::make_shared<AllDayEventCell>(std::move(event), *this);
  return std::make_shared<EventCell>(std::move(event), *this);
}

void TimelineView::newEvents(const OccurrenceList& list, bool trickle) {
  if (trickle) {
    const double earliest = earliestDisplayInstant();
    for (const auto& event : list)
      if (event->getEnd().instant() > earliest) insertInQueue(event);
    return;
  }
  emptyOutQueue();
  updateTodos();
  eventsUpdatedDoRereadWith(list);
}

void TimelineView::eventsUpdatedDoRereadWith(const OccurrenceList& list) {
  const double earliest = earliestDisplayInstant();
  const double latest = latestDisplayInstant();
  // The cells on display by uid and start: an occurrence read again unchanged keeps its cell,
  // with its measurements, its timer and its image.
  std::unordered_multimap<std::string, EventCell*> shown;
  shown.reserve(displayEvents_.size());
  std::unordered_map<const EventCell*, std::shared_ptr<EventCell>> owners;
  owners.reserve(displayEvents_.size());
  const auto keyOf = [](const Occurrence& event) {
    const auto& calendarEvent = event.icalEvent();
    if (!calendarEvent || !calendarEvent->uid()) return std::string();
    return *calendarEvent->uid() + '\n' + std::to_string(event.getStart().instant());
  };
  for (const auto& cell : displayEvents_) {
    std::string key = keyOf(*cell->dataEvent());
    if (key.empty()) continue;
    shown.emplace(std::move(key), cell.get());
    owners.emplace(cell.get(), cell);
  }
  Cells made;
  for (const auto& event : list) {
    if (!(event->getEnd().instant() > earliest)) continue;
    if (!(event->getStart().instant() < latest)) {
      insertInQueue(event);
      continue;
    }
    std::shared_ptr<EventCell> kept;
    if (!shown.empty()) {
      auto [first, last] = shown.equal_range(keyOf(*event));
      for (auto at = first; at != last; ++at) {
        if (at->second->adopt(event)) {
          kept = owners[at->second];
          shown.erase(at);
          break;
        }
      }
    }
    made.push_back(kept ? std::move(kept) : makeCell(event));
  }
  for (const auto& cell : displayEvents_) setNeedsDisplayInRect(cell->bounds());
  displayEvents_ = std::move(made);
  placeEventsWithAnimation(false);
  for (const auto& cell : displayEvents_) setNeedsDisplayInRect(cell->bounds());
  if (panels_) panels_->getSpecialEvents();
}

void TimelineView::insertInQueue(std::shared_ptr<Occurrence> event) {
  const bool wasEmpty = queue_.isEmpty();
  Occurrence* inserted = event.get();
  queue_.insert(std::move(event));
  if (wasEmpty) {
    scheduleQueueCheck();
  } else if (queue_.peek().get() == inserted) {
    CalloutQueue::Global().clearId(queueTimerId_);
    scheduleQueueCheck();
  }
}

void TimelineView::scheduleQueueCheck() {
  if (queue_.isEmpty()) return;
  const double until = queue_.peek()->getStart().instant() - latestDisplayInstant() + 1;
  // Truncated toward zero; a start already within the window is checked at once.
  const int seconds = until > 0 ? static_cast<int>(std::min(until, 2147483647.0)) : 0;
  queueTimerId_ = CalloutQueue::Global().addTargetSeconds(seconds, this, kCheckQueueAndReSchedule);
}

void TimelineView::checkQueueAndReSchedule() {
  checkQueue();
  scheduleQueueCheck();
}

std::shared_ptr<EventCell> TimelineView::getEventAlreadyOnDisplayMatching(
    const Occurrence& event) const {
  for (const auto& cell : displayEvents_)
    if (cell->dataEvent()->isEqualTo(event)) return cell;
  return nullptr;
}

void TimelineView::removeDisplayEvent(const EventCell* cell) {
  auto at = std::find_if(displayEvents_.begin(), displayEvents_.end(),
                         [cell](const auto& held) { return held.get() == cell; });
  if (at != displayEvents_.end()) displayEvents_.erase(at);
}

void TimelineView::checkQueue() {
  const double earliest = earliestDisplayInstant();
  const double latest = latestDisplayInstant();
  Cells made, replaced;
  while (!queue_.isEmpty() && queue_.peek()->getStart().instant() < latest) {
    std::shared_ptr<Occurrence> event = queue_.pop();
    if (!(event->getEnd().instant() > earliest)) continue;
    made.push_back(makeCell(event));
    while (auto old = getEventAlreadyOnDisplayMatching(*event)) {
      removeDisplayEvent(old.get());
      replaced.push_back(std::move(old));
    }
  }
  if (made.empty() && replaced.empty()) return;
  displayEvents_.insert(displayEvents_.end(), made.begin(), made.end());
  placeEventsWithAnimation(false);
  addCrossFadeAnimation(replaced, made);
  displayEvents_.insert(displayEvents_.end(), replaced.begin(), replaced.end());
}

void TimelineView::emptyOutQueue() {
  if (queue_.isEmpty()) return;
  queue_.removeAllObjects();
  CalloutQueue::Global().clearId(queueTimerId_);
}

bool TimelineView::cellComesBefore(const EventCell& a, const EventCell& b) {
  if (int c = compareInstants(a.getStart().instant(), b.getStart().instant())) return c > 0;
  if (int c = compareInstants(a.getEnd().instant(), b.getEnd().instant())) return c > 0;
  if (int c = a.summary().compare(b.summary())) return c > 0;
  return a.uid().compare(b.uid()) > 0;
}

void TimelineView::sortEvents() {
  std::stable_sort(displayEvents_.begin(), displayEvents_.end(),
                   [](const auto& a, const auto& b) { return cellComesBefore(*a, *b); });
}

void TimelineView::updateEventsNeedsImageChange(bool flag) {
  for (const auto& cell : displayEvents_) {
    const Rect old = cell->bounds();
    cell->calcAndSetBounds();
    if (flag) cell->needsUpdate(true);
    if (cell->needsUpdate() || cell->moved()) {
      setNeedsDisplayInRect(old);
      setNeedsDisplayInRect(cell->bounds());
    }
  }
}

EventCell* TimelineView::anotherRectIntersects(const Rect& rect) const {
  const Rect narrowed = insetRect(rect, 0.01f, 0);
  for (const auto& cell : displayEvents_)
    if (rectsIntersect(cell->realBounds(), narrowed)) return cell.get();
  return nullptr;
}

std::vector<Rect> TimelineView::panelFrames() const {
  std::vector<Rect> frames;
  if (!panels_) return frames;
  for (const auto& panel : {panels_->todoListPanel(), panels_->specialEventListPanel()})
    if (panel) frames.push_back(panel->frameInView(bounds()));
  return frames;
}

std::optional<Rect> TimelineView::takenRectIntersecting(const Rect& rect,
                                                        const std::vector<Rect>& frames,
                                                        const PlacementIndex& placed) const {
  const Rect narrowed = insetRect(rect, 0.01f, 0);
  if (EventCell* cell = placed.firstIntersecting(narrowed)) return cell->realBounds();
  for (const Rect& frame : frames)
    if (rectsIntersect(frame, narrowed)) return frame;
  return std::nullopt;
}

void TimelineView::placeEventsWithAnimation(bool) {
  if (resizing_) return;
  const Rect b = drawingBounds();
  const float top = b.y + b.height + 2;
  const float bottom = b.y - 1;
  // The panels' frames count as taken while a cell finds a free row outside them; a cell goes
  // under a panel only when there is no other room for it.
  const std::vector<Rect> frames = panelFrames();
  const std::vector<Rect> none;

  sortEvents();
  Cells setAside = std::move(displayEvents_);
  displayEvents_.clear();
  displayEvents_.reserve(setAside.size());
  // The cells placed so far, as anotherRectIntersects would find them in displayEvents_.
  PlacementIndex placed(b);

  Cells bottomUp;
  for (auto it = setAside.rbegin(); it != setAside.rend(); ++it) {
    const auto& cell = *it;
    const long long mode = isAllDay(*cell->dataEvent()) ? howBuildsAllDayEvents_ : howBuildsEvents_;
    if (mode != 1) {
      bottomUp.push_back(cell);
      continue;
    }
    const Rect r = cell->calcAndSetBounds();
    // Top down: below the lowest taken rectangle in the way; answers whether it found room.
    auto place = [&](const std::vector<Rect>& taken, float& y) {
      Rect trial{r.x + 1, top - r.height - 1, r.width - 2, r.height};
      auto other = takenRectIntersecting(trial, taken, placed);
      while (other && trial.y > 0) {
        trial.y = other->y - r.height - 1;
        other = takenRectIntersecting(trial, taken, placed);
      }
      y = trial.y;
      return !other && trial.y >= bottom;
    };
    float y = 0;
    if (frames.empty() || !place(frames, y)) place(none, y);
    cell->setYPos(std::max(y, bottom));
    displayEvents_.push_back(cell);
    placed.add(cell.get(), cell->realBounds());
  }

  if (!bottomUp.empty()) {
    std::stable_sort(bottomUp.begin(), bottomUp.end(),
                     [](const auto& a, const auto& c) { return cellComesBefore(*a, *c); });
    for (auto it = bottomUp.rbegin(); it != bottomUp.rend(); ++it) {
      const auto& cell = *it;
      cell->calcAndSetBounds();
      const Rect real = cell->realBounds();
      // Bottom up: above the highest taken rectangle in the way.
      auto place = [&](const std::vector<Rect>& taken, float& y) {
        y = bottom;
        auto other = takenRectIntersecting({real.x, y, real.width, real.height}, taken, placed);
        while (other && y + real.height < top) {
          y = other->y + other->height + 1;
          other = takenRectIntersecting({real.x, y, real.width, real.height}, taken, placed);
        }
        return !other && y + real.height < top;
      };
      float y = bottom;
      if (frames.empty() || !place(frames, y)) {
        place(none, y);
        if (!(y + real.height < top)) y = bottom;
      }
      cell->setYPos(y);
      displayEvents_.push_back(cell);
      placed.add(cell.get(), cell->realBounds());
    }
  }
  sortEvents();
  updateHiddenCells();
}

void TimelineView::updateTodos() {
  if (panels_) panels_->updateTodos();
}

}  // namespace tw
