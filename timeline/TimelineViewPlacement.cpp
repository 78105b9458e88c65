// TimelineView: deliveries of occurrences, the queue of those still to come, and the rows of the
// cells.
#include <algorithm>
#include <chrono>

#include "base/RunLoop.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "model/CalloutQueue.h"
#include "panels/Panel.h"
#include "timeline/AllDayEventCell.h"
#include "timeline/CellDelivery.h"
#include "timeline/PlacementIndex.h"
#include "timeline/RowPlacement.h"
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

// With trickle the occurrences join the queue and are shown when the window reaches them; those
// that end at or before its earliest instant are left out. Without it the list replaces what was
// expected, so the queue is emptied before the re-read.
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
  // A delivery still in progress is outdated by the new list: its next slice is cancelled and it
  // is dropped without a commit.
  if (delivery_) {
    RunLoop::Global().cancelPerform(this, kContinueDelivery);
    delivery_.reset();
  }
  auto delivery = std::make_unique<CellDelivery>(*this, list);
  if (list.size() < spreadDeliveriesFrom_) {
    delivery->runUntil();
    delivery->commit();
    return;
  }
  delivery_ = std::move(delivery);
  continueDelivery();
}

// Works for deliverySlice_ seconds at a time and comes back through the run loop with no delay, so
// other work gets its turn between slices. The cells are committed only once the whole list is
// done.
void TimelineView::continueDelivery() {
  if (!delivery_) return;
  const auto deadline =
      CellDelivery::Clock::now() + std::chrono::duration_cast<CellDelivery::Clock::duration>(
                                       std::chrono::duration<double>(deliverySlice_));
  if (!delivery_->runUntil(deadline)) {
    RunLoop::Global().performAfterDelay(this, kContinueDelivery, 0, [this] { continueDelivery(); });
    return;
  }
  // delivery_ is empty before the commit, so a finishDelivery reached from inside it returns at
  // once.
  std::unique_ptr<CellDelivery> done = std::move(delivery_);
  done->commit();
}

void TimelineView::finishDelivery() {
  if (!delivery_) return;
  RunLoop::Global().cancelPerform(this, kContinueDelivery);
  std::unique_ptr<CellDelivery> rest = std::move(delivery_);
  rest->runUntil();
  rest->commit();
}

void TimelineView::insertInQueue(std::shared_ptr<Occurrence> event) {
  const bool wasEmpty = queue_.isEmpty();
  Occurrence* inserted = event.get();
  queue_.insert(std::move(event));
  // The timer is set for the head of the queue alone: it must be replaced when the new occurrence
  // becomes the head, and left running when it lands further back.
  if (wasEmpty) {
    scheduleQueueCheck();
  } else if (queue_.peek().get() == inserted) {
    CalloutQueue::Global().clearId(queueTimerId_);
    scheduleQueueCheck();
  }
}

void TimelineView::scheduleQueueCheck() {
  if (queue_.isEmpty()) return;
  // The added second makes up for the truncation: a start 100.5 seconds past the window gives
  // 101.5, so a wait of 101, which is still longer than the gap. checkQueue takes only starts
  // strictly before the window's end. The cap below is the largest 32-bit int.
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
  finishDelivery();
  const double earliest = earliestDisplayInstant();
  const double latest = latestDisplayInstant();
  Cells made, replaced;
  while (!queue_.isEmpty() && queue_.peek()->getStart().instant() < latest) {
    std::shared_ptr<Occurrence> event = queue_.pop();
    if (!(event->getEnd().instant() > earliest)) continue;
    made.push_back(makeCell(event));
    // Repeated until no match is left, as the list may hold more than one.
    while (auto old = getEventAlreadyOnDisplayMatching(*event)) {
      removeDisplayEvent(old.get());
      replaced.push_back(std::move(old));
    }
  }
  if (made.empty() && replaced.empty()) return;
  displayEvents_.insert(displayEvents_.end(), made.begin(), made.end());
  // Placed while the replaced cells are out of the list, so the new ones can take their rows. The
  // old go back in afterwards, to be drawn until the fade removes them.
  placeEventsWithAnimation(false);
  addCrossFadeAnimation(replaced, made);
  displayEvents_.insert(displayEvents_.end(), replaced.begin(), replaced.end());
}

void TimelineView::emptyOutQueue() {
  if (queue_.isEmpty()) return;
  queue_.removeAllObjects();
  CalloutQueue::Global().clearId(queueTimerId_);
}

// Latest start first, then latest end, then summary and uid in descending order: starts at 100 and
// 200 sort as 200, 100. Drawing follows the list, so of two overlapping cells the earlier start
// lies on top. Equal cells give false both ways, as a sort needs.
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
  finishDelivery();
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
  // Narrowed so that rectangles that only meet at the sides do not clash: 100 to 200 is tested as
  // 100.01 to 199.99, clear of a cell starting at 200.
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
  if (auto taken = placed.firstIntersectingRect(narrowed)) return taken;
  for (const Rect& frame : frames)
    if (rectsIntersect(frame, narrowed)) return frame;
  return std::nullopt;
}

void TimelineView::placeEventsWithAnimation(bool) {
  // Comes before the resizing_ test, so a pending delivery is committed even while the rows are
  // left alone.
  finishDelivery();
  if (resizing_) return;
  sortEvents();
  RowPlacement placement(*this, displayEvents_);
  placement.placeUntil();
  applyRows(placement);
}

void TimelineView::applyRows(const RowPlacement& placement) {
  Cells placed;
  placed.reserve(placement.rows().size());
  for (const auto& [cell, y] : placement.rows()) {
    cell->setYPos(y);
    placed.push_back(cell);
  }
  // The list becomes what the placement holds; a cell without a row there would drop out. The sort
  // must come before updateHiddenCells, which takes the list's order as the drawing order.
  displayEvents_ = std::move(placed);
  sortEvents();
  updateHiddenCells();
}

void TimelineView::updateTodos() {
  if (panels_) panels_->updateTodos();
}

}  // namespace tw
