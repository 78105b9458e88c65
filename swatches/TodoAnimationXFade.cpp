/*
 * Blends one swatch page into the next by elapsed time, so late or skipped frames do not lengthen
 * the fade. A repeating timer requests repaints through step, and draw mixes the two pages;
 * whichever first sees the time is up calls finish. The object must be owned by a shared_ptr, as
 * its methods take shared and weak references to themselves.
 */
#include "swatches/TodoAnimationXFade.h"

#include <algorithm>

#include "model/Clocks.h"
#include "platform/GraphicsContext.h"
#include "swatches/ListBaseCell.h"

namespace tw {

namespace {
// The frames come every 0.06 s on a clock counted in microseconds: the fifteenth lands on
// 0.9 s give or take rounding.
constexpr double kTolerance = 1e-6;
}  // namespace

TodoAnimationXFade::TodoAnimationXFade(SwatchHost& view, ListBaseCell& swatch)
    : TodoAnimationBase(view, swatch) {}

TodoAnimationXFade::~TodoAnimationXFade() {
  stopTimer();
}

void TodoAnimationXFade::setupForTransition() {
  // The old page is taken before setImage gives the swatch the new one.
  oldImage_ = swatch().tableImage();
  newImage_ = swatch().nextImageForTable();
  swatch().setImage(newImage_);
  swatch().setInTransition(true);
  // The weak reference stops the timer's callback from keeping the transition alive.
  std::weak_ptr<TodoAnimationXFade> self = weak_from_this();
  timer_ = RunLoop::Global().scheduleTimer(kFrameInterval, true, [self] {
    if (auto transition = self.lock()) transition->step();
  });
  startTime_ = currentTime();
}

void TodoAnimationXFade::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

double TodoAnimationXFade::fraction() const {
  if (timeIsUp()) return 1;
  return std::clamp((currentTime() - startTime_) / kDuration, 0.0, 1.0);
}

bool TodoAnimationXFade::timeIsUp() const {
  return currentTime() - startTime_ >= kDuration - kTolerance;
}

void TodoAnimationXFade::step() {
  auto keep = shared_from_this();
  view().swatchNeedsDisplayInRect(swatch().bounds());
  if (timeIsUp()) finish();
}

void TodoAnimationXFade::finish() {
  // Clearing the swatch's transition may release its last owner, so this reference keeps the
  // object alive until the method returns.
  auto keep = shared_from_this();
  stopTimer();
  // A transition that the swatch has already replaced must not end its successor.
  if (swatch().transitionAnimation().get() == this) swatch().setInTransition(false);
}

void TodoAnimationXFade::draw(GraphicsContext& context) {
  auto keep = shared_from_this();
  double f = fraction();
  float op = swatch().opacity();
  Point origin{swatch().bounds().x + 1, swatch().bounds().y + 1};
  if (oldImage_) {
    // Halfway through, at opacity 0.8, both pages are drawn at 0.4.
    if (const Image* picture = swatch().pictureOf(*oldImage_, context))
      context.drawImage(*picture, origin, static_cast<float>((1 - f) * op));
  }
  if (newImage_) {
    if (const Image* picture = swatch().pictureOf(*newImage_, context))
      context.drawImage(*picture, origin, static_cast<float>(f * op));
  }
  if (timeIsUp()) finish();
}

}  // namespace tw
