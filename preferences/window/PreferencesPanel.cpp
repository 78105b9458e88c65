#include "preferences/window/PreferencesPanel.h"

#include "platform/Log.h"

namespace tw {

PreferencesPanel::~PreferencesPanel() {
  RunLoop::Global().cancelPerform(this);
  controller_.reset();
}

void PreferencesPanel::open() {
  if (controller_ && !closed_) {
    controller_->window().raise();
    return;
  }
  // A window that closed and was not ended yet is ended now.
  RunLoop::Global().cancelPerform(this, kReleaseController);
  controller_.reset();
  closed_ = false;
  TDWPreferencesWindowController::Services services = makeServices_();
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
  controller_ = std::make_unique<TDWPreferencesWindowController>(std::move(services));
  controller_->window().showCentred();
}

}  // namespace tw
