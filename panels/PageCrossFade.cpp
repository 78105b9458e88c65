/*
 * Blends a panel's old page into its next one while a repeating timer asks for repaints. The
 * opacities come from the time elapsed, not from a count of frames, so a late frame does not
 * stretch the fade. Whichever of step and draw first finds the time up ends it.
 */
#include "panels/PageCrossFade.h"

#include <algorithm>

#include "base/Clocks.h"
#include "base/RunLoop.h"
#include "panels/Panel.h"
#include "ui/GraphicsContext.h"

namespace tw {

namespace {
// The frames come every 0.15 s on a clock counted in microseconds: the sixth lands on 0.9 s
// give or take rounding.
constexpr double kTolerance = 1e-6;
}  // namespace

PageCrossFade::PageCrossFade(PanelHost& view, Panel& panel) : PageTransition(view, panel) {}

PageCrossFade::~PageCrossFade() {
  stopTimer();
}

void PageCrossFade::setupForTransition() {
  oldImage_ = panel().tableImage();
  // The old page must be taken first, since setImage replaces it.
  newImage_ = panel().nextImageForTable();
  panel().setImage(newImage_);
  panel().setInTransition(true);
  std::weak_ptr<PageCrossFade> self = weak_from_this();
  timer_ = RunLoop::Global().scheduleTimer(kFrameInterval, true, [self] {
    if (auto transition = self.lock()) transition->step();
  });
  startTime_ = currentTime();
}

void PageCrossFade::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

double PageCrossFade::fraction() const {
  if (timeIsUp()) return 1;
  return std::clamp((currentTime() - startTime_) / kDuration, 0.0, 1.0);
}

bool PageCrossFade::timeIsUp() const {
  return currentTime() - startTime_ >= kDuration - kTolerance;
}

void PageCrossFade::step() {
  // finish can make the panel release its pointer to this object; keep holds it until the call
  // returns.
  auto keep = shared_from_this();
  view().panelNeedsDisplayInRect(panel().bounds());
  if (timeIsUp()) finish();
}

void PageCrossFade::finish() {
  auto keep = shared_from_this();
  stopTimer();
  // A transition the panel has already dropped or replaced must not clear the state of a newer
  // one.
  if (panel().transitionAnimation().get() == this) panel().setInTransition(false);
}

void PageCrossFade::draw(GraphicsContext& context) {
  auto keep = shared_from_this();
  // Halfway through, at 0.45 s, a panel of opacity 0.8 draws both pages at 0.4.
  double f = fraction();
  float op = panel().opacity();
  Point origin{panel().bounds().x + 1, panel().bounds().y + 1};
  if (oldImage_) {
    if (const Image* picture = panel().pictureOf(*oldImage_, context))
      context.drawImage(*picture, origin, static_cast<float>((1 - f) * op));
  }
  if (newImage_) {
    if (const Image* picture = panel().pictureOf(*newImage_, context))
      context.drawImage(*picture, origin, static_cast<float>(f * op));
  }
  if (timeIsUp()) finish();
}

}  // namespace tw
