/*
 * Sets up a transparent, borderless window whose only content is the shade view, so that the fade
 * shows what lies behind it. Mouse events are accepted because a click on the shade has to reach
 * the view.
 */
#include "shell/FullScreenShadeWindow.h"

#include "shell/FullScreenShadeView.h"
#include "ui/Window.h"
#include "ui/WindowService.h"

namespace tw {

FullScreenShadeWindow::FullScreenShadeWindow(WindowService& windows, const Rect& screenFrame,
                                             int level, Preferences& preferences,
                                             std::function<void()> clicked) {
  window_ = windows.makeWindow(screenFrame, WindowStyle::borderless());
  window_->setTitle("Tidewell");
  window_->setBackgroundColour(Colour::rgb(0, 0, 0, 0));
  window_->setLevel(level);
  window_->setAlphaValue(1.0);
  window_->setOpaque(false);
  window_->setHasShadow(false);
  window_->setStaysInPlace(true);
  // The view's frame is relative to the window, so it starts at 0,0 even when the screen starts
  // at, say, x = 1920.
  view_ = std::make_unique<FullScreenShadeView>(Rect{0, 0, screenFrame.width, screenFrame.height},
                                                preferences, std::move(clicked));
  view_->setAutoresizesWithHost(true);
  // Without a compositing manager the shade shows opaque in the colour's RGB.
  window_->setOpaqueFallbackColour(view_->shadeColour().withAlpha(1));
  window_->setContentView(view_.get());
  window_->setIgnoresMouseEvents(false);
  window_->setFrame(screenFrame, true);
}

// The window holds only a bare pointer to the view, so it is detached and closed before the view
// is destroyed.
FullScreenShadeWindow::~FullScreenShadeWindow() {
  window_->setContentView(nullptr);
  window_->close();
  window_.reset();
  view_.reset();
}

}  // namespace tw
