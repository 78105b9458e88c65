#include "preferences_window/PreferencesWindow.h"

#include "base/Log.h"

namespace tw {

PreferencesWindow::~PreferencesWindow() {
  RunLoop::Global().cancelPerform(this);
  controller_.reset();
}

void PreferencesWindow::open() {
  if (controller_ && !closed_) {
    controller_->window().raise();
    return;
  }
  // A window that closed and was not ended yet is ended now.
  RunLoop::Global().cancelPerform(this, kReleaseController);
  controller_.reset();
  closed_ = false;
  PreferencesWindowController::Services services = makeServices_();
  auto made = std::make_shared<std::unique_ptr<ControlWindow>>(
      services.makeWindow ? services.makeWindow() : nullptr);
  if (!*made) {
    NSLog("The preferences window cannot be shown: its layout \"TDWPreferences\" did not load.");
    return;
  }
  services.makeWindow = [made] { return std::move(*made); };
  services.didClose = [this] {
    closed_ = true;
    // The window has closed: the controller ends once its call has returned.
    RunLoop::Global().performAfterDelay(this, kReleaseController, 0, [this] {
      controller_.reset();
      closed_ = false;
    });
  };
  controller_ = std::make_unique<PreferencesWindowController>(std::move(services));
  controller_->window().showCentred();
}

}  // namespace tw
