// FullScreenShadeView: the full-screen view's shade, fading in from clear to its colour.
#pragma once

#include <functional>
#include <memory>

#include "base/Colour.h"
#include "ui/View.h"

namespace tw {

class Preferences;
class Timer;

// Takes "pData9" (the preferences' shadeColour) and follows it live ("pData9"
// notifications); from its making it redraws every 0.02 s until 0.3 s have passed, its alpha
// rising linearly from 0 to the colour's own. A click on it asks for the full-screen view to close.
class FullScreenShadeView : public View {
 public:
  static constexpr double kFadeSeconds = static_cast<double>(0.3f);  // 0.30000001192092896
  static constexpr double kStepSeconds = 0.02;

  // initWithFrame: (the preferences are not owned). clicked: the full-screen view's closing.
  FullScreenShadeView(const Rect& frame, Preferences& preferences, std::function<void()> clicked);
  ~FullScreenShadeView() override;  // dealloc

  bool acceptsFirstMouse(const MouseEvent&) override { return true; }
  void mouseDown(const MouseEvent& event) override;
  // The shade has the window focus while the full-screen view is up: its keys go on to the
  // timeline (Tab, the arrows, Enter), which is shown above it.
  void setKeyTarget(std::function<bool(const KeyEvent&)> target) { keyTarget_ = std::move(target); }
  bool keyDown(const KeyEvent& event) override;
  void drawRect(GraphicsContext& context, const Rect& dirty) override;

  // The colour's share now: 0 at the making, 1 from 0.3 s on.
  double fadeFraction() const;
  // The colour drawn now (shadeColour with its alpha times the fade).
  Colour currentColour() const;
  const Colour& shadeColour() const { return shadeColour_; }
  bool isFading() const { return timer_ != nullptr; }

  void updateColour();
  void stopTimer();
  void step();

 private:
  Preferences& preferences_;
  std::function<void()> clicked_;
  std::function<bool(const KeyEvent&)> keyTarget_;
  std::shared_ptr<Timer> timer_;
  double startTime_;
  Colour shadeColour_;
};

}  // namespace tw
