/*
 * Restarts the 0.01 s delay on each shadow request by cancelling the pending call before queuing
 * another.
 */
#include "timeline/BaseView.h"

namespace tw {

BaseView::BaseView(const Rect& frame) : View(frame) {}

BaseView::~BaseView() {
  // The queued lambda holds a bare this, so it must not outlive the view.
  RunLoop::Global().cancelPerform(this, kPerformResetShadow);
}

void BaseView::performResetShadow() {}

void BaseView::resetShadow() {
  RunLoop& loop = RunLoop::Global();
  loop.cancelPerform(this, kPerformResetShadow);
  loop.performAfterDelay(this, kPerformResetShadow, kResetShadowDelay,
                         [this] { performResetShadow(); });
}

void BaseView::updateDrawingInformation() {
  drawingBounds_ = bounds();
}

}  // namespace tw
