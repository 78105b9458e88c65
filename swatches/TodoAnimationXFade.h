// TodoAnimationXFade: the 0.9-second cross-fade from a swatch's page to the next, in 0.06 s frames.
#pragma once

#include <memory>

#include "platform/RunLoop.h"
#include "swatches/SwatchPage.h"
#include "swatches/TodoAnimationBase.h"

namespace tw {

class TodoAnimationXFade : public TodoAnimationBase,
                           public std::enable_shared_from_this<TodoAnimationXFade> {
 public:
  static constexpr double kDuration = 0.9;
  static constexpr double kFrameInterval = 0.06;

  TodoAnimationXFade(SwatchHost& view, ListBaseCell& swatch);
  ~TodoAnimationXFade() override;

  // Takes the current page as the old picture and the next page as the new one (and the
  // swatch's), marks the swatch in transition and starts the frame timer.
  void setupForTransition();
  // A frame: repaints the swatch, and ends the transition once its time is up, whether or not
  // it was drawn (a hidden window, the list view, no window at all).
  void step();
  // Composites old and new pages at the swatch's opacity; the last frame ends the transition.
  void draw(GraphicsContext& context) override;
  void end() override { stopTimer(); }
  void stopTimer();

  // How far the fade has gone, 0 to 1.
  double fraction() const;
  double startTime() const { return startTime_; }
  const std::shared_ptr<SwatchPage>& oldImage() const { return oldImage_; }
  const std::shared_ptr<SwatchPage>& newImage() const { return newImage_; }
  bool running() const { return timer_ != nullptr; }

 private:
  // Clears the swatch's transition, which drops this object.
  void finish();
  bool timeIsUp() const;

  double startTime_ = 0;
  std::shared_ptr<Timer> timer_;
  std::shared_ptr<SwatchPage> oldImage_;
  std::shared_ptr<SwatchPage> newImage_;
};

}  // namespace tw
