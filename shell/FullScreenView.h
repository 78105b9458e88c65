// FullScreenView: the global hot key and the full-screen view it calls up (the shade with the
// timeline window raised above it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "services/HotKeyService.h"
#include "ui/FullScreenViewState.h"

namespace tw {

class FullScreenShadeWindow;
class MenuItem;
class Preferences;
class WindowModes;
class WindowService;

// Installs itself as FullScreenViewState::Global() and takes Escape in every window of the service
// while it lives.
class FullScreenView : public FullScreenViewState {
 public:
  // Keys are held for more than this to show the view only while they are down.
  static constexpr double kHoldSeconds = 1.0;

  // Not owned; hotKeys may be none (no global hot key: the menu item still works).
  FullScreenView(WindowModes& modes, WindowService& windows, Preferences& preferences,
                 MenuItem& fullScreenViewMenuItem, HotKeyService* hotKeys);
  ~FullScreenView() override;
  FullScreenView(const FullScreenView&) = delete;
  FullScreenView& operator=(const FullScreenView&) = delete;

  // setHotKey: F1 to F13 by index, 0 none, any other index as 0; shows the key beside the menu
  // item. Answers the index now registered (currentHotkeyNumber).
  int setHotKey(int index);
  int currentHotkeyNumber() const { return currentHotkeyNumber_; }

  // The hot key's events.
  void hotKeyPressed();
  void hotKeyReleased();
  // The service took or lost the key by itself (the keymap changed).
  void hotKeyRegistrationChanged(int key);
  // The log line for a key the service refused, naming the cause.
  static std::string refusalMessage(int index, HotKeyService::Refusal refusal);

  // Asked before every opening; false keeps the view closed (none: always allowed).
  void setOpenAllowed(std::function<bool()> allowed) { openAllowed_ = std::move(allowed); }
  void openFullScreenView();
  void closeFullScreenView() override;
  void fullScreenViewMenuAction();
  bool isFullScreenViewShown() const override;

  FullScreenShadeWindow* shadeWindow() const { return shade_.get(); }

 private:
  Rect shadeFrame() const;
  void showKeyInMenu();
  void releaseClosedShades();

  WindowModes& modes_;
  WindowService& windows_;
  Preferences& preferences_;
  MenuItem& fullScreenViewMenuItem_;
  HotKeyService* hotKeys_;
  int currentHotkeyNumber_ = 0;
  double pressTime_ = 0;
  bool clickThroughBefore_ = false;
  std::function<bool()> openAllowed_;
  std::unique_ptr<FullScreenShadeWindow> shade_;
  std::vector<std::unique_ptr<FullScreenShadeWindow>> closedShades_;
};

}  // namespace tw
