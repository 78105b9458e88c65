// TimelineView: the movement of the cells with the clock, and the animation frames of the
// cross-fades.
#include <algorithm>
#include <cmath>

#include "base/Clocks.h"
#include "model/CalloutQueue.h"
#include "timeline/CrossFadeAnimator.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

constexpr int kLongestMovementInterval = 10000;

bool rectContains(const Rect& outer, const Rect& inner) {
  return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

// Seconds of displayed time that one point of width stands for, truncated and kept within 1 to
// 10000: 86400 seconds over 1000 points give 86.4, so 86. A view without width gives 1.
int TimelineView::movementInterval() const {
  const float width = drawingBounds().width;
  if (!(width > 0)) return 1;
  const float ratio = static_cast<float>(displayTimeSpan_) / width;
  if (!(ratio >= 1)) return 1;  // below a second, and not a number
  if (ratio > kLongestMovementInterval) return kLongestMovementInterval;
  return static_cast<int>(ratio);
}

void TimelineView::scheduleMovementUpdating() {
  CalloutQueue::Global().addUniqueTarget(this, kDoMovementUpdatingAndReSchedule,
                                         movementInterval());
}

void TimelineView::doMovementUpdating() {
  // Must come before the loop: committing a delivery inside it could change displayEvents_ under
  // the iterator.
  finishDelivery();
  const Rect view = bounds();
  std::vector<const EventCell*> gone;
  for (const auto& cell : displayEvents_) {
    const Rect old = cell->bounds();
    // Cells this far left are passed over: they keep their bounds and are not counted as gone,
    // even when ended.
    if (old.x < -99999) continue;
    const Rect now = cell->calcAndSetBounds();
    if (cell->needsUpdate() || cell->moved()) {
      setNeedsDisplayInRect(old);
      setNeedsDisplayInRect(now);
    }
    const bool visible = rectsIntersect(now, view);
    if (cell->ended() && !visible) {
      // Only noted here, since removeDisplayEvent erases from the list this loop is walking.
      gone.push_back(cell.get());
      continue;
    }
    // A cell cut by an edge shows another part of itself at every step.
    if (visible && !rectContains(view, now)) {
      cell->needsUpdate(true);
      setNeedsDisplayInRect(now);
    }
  }
  // Rows freed by the ended cells are given out anew. Placing ends in updateHiddenCells through
  // applyRows, so only the other branch calls it directly; with resizing_ set, placing stops
  // before that.
  if (!gone.empty()) {
    for (const EventCell* cell : gone) removeDisplayEvent(cell);
    placeEventsWithAnimation(false);
  } else {
    updateHiddenCells();
  }
  resetShadow();
}

// The interval is worked out again after each run, so a new width or time span counts from the
// next one.
void TimelineView::doMovementUpdatingAndReSchedule() {
  doMovementUpdating();
  scheduleMovementUpdating();
}

void TimelineView::addAnimation(std::unique_ptr<Animator> animator) {
  animations_.push_back(std::move(animator));
  startAnimationTimer();
}

void TimelineView::addCrossFadeAnimation(const Cells& oldCells, const Cells& newCells) {
  if (oldCells.empty() && newCells.empty()) return;
  // Made even with animations off: the animator's first frame is what takes the old cells out of
  // the list.
  addAnimation(std::make_unique<CrossFadeAnimator>(*this, oldCells, newCells, !animationsEnabled_));
}

void TimelineView::startAnimationTimer() {
  // One repeating timer serves all animators; a second addAnimation finds it valid and leaves it
  // running.
  if (animationTimer_ && animationTimer_->isValid()) return;
  animationTimer_ =
      RunLoop::Global().scheduleTimer(kAnimationInterval, true, [this] { animationPing(); });
}

void TimelineView::stopAnimationTimer() {
  if (!animationTimer_) return;
  animationTimer_->invalidate();
  animationTimer_.reset();
}

void TimelineView::animationPing() {
  for (const auto& animator : animations_) animator->doStep();
  // A cell that has faded in covers those under it now; one fading out covers no more.
  if (std::erase_if(animations_, [](const auto& animator) { return animator->finished(); }) > 0)
    updateHiddenCells();
  if (animations_.empty()) stopAnimationTimer();
  setNeedsDisplay();
}

CrossFadeAnimator::CrossFadeAnimator(TimelineView& view, Cells oldCells, Cells newCells,
                                     bool instant)
    : view_(view),
      oldCells_(std::move(oldCells)),
      newCells_(std::move(newCells)),
      startTime_(currentTime()),
      instant_(instant) {
  for (const auto& cell : oldCells_) cell->turnFadingOn();
  for (const auto& cell : newCells_) cell->turnFadingOn();
  if (!instant_) {
    // Sets the starting factors now, so the new cells do not show at full strength before the
    // first timer frame.
    doStep();
    return;
  }
  // The old cells stay in the view's list until the first frame takes them out (the caller may
  // still be adding them); until then they are not drawn.
  for (const auto& cell : oldCells_) {
    cell->setFadeFactor(0);
    view_.setNeedsDisplayInRect(cell->bounds());
  }
  for (const auto& cell : newCells_) {
    cell->setFadeFactor(1);
    view_.setNeedsDisplayInRect(cell->bounds());
  }
}

// The fade follows the clock, not the number of frames: a quarter of kDuration in, old cells are
// at 0.75 and new ones at 0.25. From f = 1, or at once when instant, it takes the old cells out of
// the view and ends; finished_ makes later calls do nothing.
void CrossFadeAnimator::doStep() {
  if (finished_) return;
  const auto f = instant_ ? 1.0f : static_cast<float>((currentTime() - startTime_) / kDuration);
  if (f < 1) {
    for (const auto& cell : oldCells_) {
      cell->setFadeFactor(1 - f);
      view_.setNeedsDisplayInRect(cell->bounds());
    }
    for (const auto& cell : newCells_) {
      cell->setFadeFactor(f);
      view_.setNeedsDisplayInRect(cell->bounds());
    }
    return;
  }
  finished_ = true;
  for (const auto& cell : oldCells_) {
    view_.setNeedsDisplayInRect(cell->bounds());
    cell->turnFadingOff();
    view_.setNeedsDisplayInRect(cell->bounds());
    view_.removeDisplayEvent(cell.get());
  }
  for (const auto& cell : newCells_) {
    cell->turnFadingOff();
    view_.setNeedsDisplayInRect(cell->bounds());
  }
}

}  // namespace tw
