/*
 * Draws the shade and fades it in. A repeating timer only asks for redraws; the alpha is worked
 * out from the time since construction at each drawing, so late or missed ticks do not slow the
 * fade.
 */
#include "shell/FullScreenShadeView.h"

#include "base/Clocks.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "model/Notifications.h"
#include "preferences/Preferences.h"
#include "ui/Window.h"

namespace tw {

FullScreenShadeView::FullScreenShadeView(const Rect& frame, Preferences& preferences,
                                         std::function<void()> clicked)
    : View(frame),
      preferences_(preferences),
      clicked_(std::move(clicked)),
      shadeColour_(preferences.shadeColour()) {
  NotificationCenter::Global().addObserver(this, notifications::kShadeColourChanged,
                                           [this](const Notification&) { updateColour(); });
  timer_ = RunLoop::Global().scheduleTimer(kStepSeconds, true, [this] { step(); });
  startTime_ = currentTime();
}

FullScreenShadeView::~FullScreenShadeView() {
  NotificationCenter::Global().removeObserver(this);
  stopTimer();
}

// Clamped at both ends: 0.15 s after the start gives 0.5, and a clock reading before the start
// gives 0.
double FullScreenShadeView::fadeFraction() const {
  double elapsed = currentTime() - startTime_;
  if (elapsed >= kFadeSeconds) return 1.0;
  return elapsed <= 0 ? 0.0 : elapsed / 0.3;
}

// Scales only the alpha: a colour with alpha 0.8 is drawn with 0.4 halfway through.
Colour FullScreenShadeView::currentColour() const {
  Colour colour = Colour::rgb(shadeColour_.red, shadeColour_.green, shadeColour_.blue,
                              shadeColour_.alpha * fadeFraction());
  return colour;
}

void FullScreenShadeView::drawRect(GraphicsContext& context, const Rect& dirty) {
  context.fillRect(dirty, currentColour());
}

// The tick that ends the fade also asks for a redraw; without it the shade could stay slightly too
// clear.
void FullScreenShadeView::step() {
  setNeedsDisplay();
  if (currentTime() >= startTime_ + kFadeSeconds) stopTimer();
}

// The start time is left alone, so a change during the fade continues it in the new colour.
void FullScreenShadeView::updateColour() {
  shadeColour_ = preferences_.shadeColour();
  // Without a compositing manager the shade shows opaque in the colour's RGB.
  if (Window* window = this->window()) window->setOpaqueFallbackColour(shadeColour_.withAlpha(1));
  setNeedsDisplay();
}

void FullScreenShadeView::mouseDown(const MouseEvent&) {
  if (clicked_) clicked_();
}

bool FullScreenShadeView::keyDown(const KeyEvent& event) {
  return keyTarget_ && keyTarget_(event);
}

// Can be called repeatedly. The destructor relies on it, because the timer's callback holds this
// view's address.
void FullScreenShadeView::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

}  // namespace tw
