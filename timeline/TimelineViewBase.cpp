/*
 * Each resetShadow cancels the pending perform before queuing another, so a burst of calls ends in
 * one performResetShadow; the destructor cancels it too, because the queued lambda captures this.
 */
#include "timeline/TimelineViewBase.h"

namespace tw {

TimelineViewBase::TimelineViewBase(const Rect& frame) : View(frame) {}

TimelineViewBase::~TimelineViewBase() {
  RunLoop::Global().cancelPerform(this, kPerformResetShadow);
}

void TimelineViewBase::performResetShadow() {}

void TimelineViewBase::resetShadow() {
  RunLoop& loop = RunLoop::Global();
  loop.cancelPerform(this, kPerformResetShadow);
  loop.performAfterDelay(this, kPerformResetShadow, kResetShadowDelay,
                         [this] { performResetShadow(); });
}

void TimelineViewBase::updateDrawingInformation() {
  drawingBounds_ = bounds();
}

}  // namespace tw
