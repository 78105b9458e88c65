// PageCrossFade: the 0.9-second cross-fade from a panel's page to the next, in six frames.
#pragma once

#include <memory>

#include "base/Timer.h"
#include "panels/PageTransition.h"
#include "panels/PanelPage.h"

namespace tw {

class PageCrossFade : public PageTransition, public std::enable_shared_from_this<PageCrossFade> {
 public:
  static constexpr double kDuration = 0.9;
  // Each frame only blends the two pages' pictures over what lies under the panel, but it wakes
  // the program and the window system: a panel that pages every 30 s while the desktop is idle
  // costs little with six frames a fade (at 0.06 s it took fifteen).
  static constexpr double kFrameInterval = 0.15;

  PageCrossFade(PanelHost& view, Panel& panel);
  ~PageCrossFade() override;

  // Takes the current page as the old picture and the next page as the new one (and the
  // panel's), marks the panel in transition and starts the frame timer.
  void setupForTransition();
  // A frame: repaints the panel, and ends the transition once its time is up, whether or not
  // it was drawn (a hidden window, the list view, no window at all).
  void step();
  // Composites old and new pages at the panel's opacity; the last frame ends the transition.
  void draw(GraphicsContext& context) override;
  void end() override { stopTimer(); }
  void stopTimer();

  // How far the fade has gone, 0 to 1.
  double fraction() const;
  double startTime() const { return startTime_; }
  const std::shared_ptr<PanelPage>& oldImage() const { return oldImage_; }
  const std::shared_ptr<PanelPage>& newImage() const { return newImage_; }
  bool running() const { return timer_ != nullptr; }

 private:
  // Clears the panel's transition, which drops this object.
  void finish();
  bool timeIsUp() const;

  double startTime_ = 0;
  std::shared_ptr<Timer> timer_;
  std::shared_ptr<PanelPage> oldImage_;
  std::shared_ptr<PanelPage> newImage_;
};

}  // namespace tw
