// PreferencesPanel: the one preferences window of the application, made on opening and ended
// when it closes.
#pragma once

#include <functional>
#include <memory>

#include "preferences/window/TDWPreferencesWindowController.h"

namespace tw {

class PreferencesPanel {
 public:
  static constexpr Selector kReleaseController = "releasePreferencesController";
  using MakeServices = std::function<TDWPreferencesWindowController::Services()>;

  explicit PreferencesPanel(MakeServices makeServices) : makeServices_(std::move(makeServices)) {}
  ~PreferencesPanel();
  PreferencesPanel(const PreferencesPanel&) = delete;
  PreferencesPanel& operator=(const PreferencesPanel&) = delete;

  // Shows the window: a fresh one filled from the store, or the open one brought to the front.
  void open();
  bool isOpen() const { return controller_ != nullptr && !closed_; }
  TDWPreferencesWindowController* controller() { return controller_.get(); }

 private:
  MakeServices makeServices_;
  std::unique_ptr<TDWPreferencesWindowController> controller_;
  bool closed_ = false;
};

}  // namespace tw
