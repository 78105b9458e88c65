// PreferencesWindow: the one preferences window of the application, made on opening and ended
// when it closes.
#pragma once

#include <functional>
#include <memory>

#include "preferences_window/PreferencesWindowController.h"

namespace tw {

class PreferencesWindow {
 public:
  static constexpr Selector kReleaseController = "releasePreferencesController";
  using MakeServices = std::function<PreferencesWindowController::Services()>;

  explicit PreferencesWindow(MakeServices makeServices) : makeServices_(std::move(makeServices)) {}
  ~PreferencesWindow();
  PreferencesWindow(const PreferencesWindow&) = delete;
  PreferencesWindow& operator=(const PreferencesWindow&) = delete;

  // Shows the window: a fresh one filled from the store, or the open one brought to the front.
  void open();
  bool isOpen() const { return controller_ != nullptr && !closed_; }
  PreferencesWindowController* controller() { return controller_.get(); }

 private:
  MakeServices makeServices_;
  std::unique_ptr<PreferencesWindowController> controller_;
  bool closed_ = false;
};

}  // namespace tw
