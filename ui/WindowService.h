// WindowService: makes windows and tables, knows the screens, and brings the application forward.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/AlertPanel.h"
#include "ui/ControlWindow.h"
#include "ui/InputEvent.h"
#include "ui/Screens.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace tw {

class ImageDecoder;
class ImageInfo;
class TextLayout;

// Posted on NotificationCenter::Global() (sender: the window service) when a monitor comes or
// goes, or a monitor's frame or work area changes.
inline constexpr std::string_view kApplicationDidChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

// Posted on NotificationCenter::Global() (sender: the window service) when the application stops
// being active: none of its windows has the keyboard focus any more.
inline constexpr std::string_view kApplicationDidResignActiveNotification =
    "NSApplicationDidResignActiveNotification";

class WindowService : public Screens {
 public:
  // Keys pressed in any window of the service go to this handler first, before the window's
  // view: the application's own keys. It answers whether it took the key.
  using KeyHandler = std::function<bool(const KeyEvent&)>;
  void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
  bool handleApplicationKey(const KeyEvent& event) const {
    return keyHandler_ && keyHandler_(event);
  }

  // A window with that content rectangle (desktop coordinates), not yet shown.
  virtual std::unique_ptr<Window> makeWindow(const Rect& contentRect, const WindowStyle& style) = 0;
  virtual std::unique_ptr<TableView> makeTableView(const std::vector<TableColumn>& columns) = 0;
  // Brings the application to the front, ignoring other applications.
  virtual void activateIgnoringOtherApps() = 0;
  virtual void beep() = 0;
  // A window made from the layout file of that name in the resources (none when it cannot be
  // loaded), and alerts that belong to no window.
  virtual std::unique_ptr<ControlWindow> makeControlWindow(std::string_view layoutName) {
    (void)layoutName;
    return nullptr;
  }
  virtual AlertPanel* alertPanel() { return nullptr; }
  // What cells measure their texts and photos with on this platform (not owned); none: the
  // views' own fallbacks.
  virtual const TextLayout* textLayout() const { return nullptr; }
  virtual const ImageInfo* imageInfo() const { return nullptr; }
  // What cells decode their photos with for drawing (not owned); none: no photos drawn.
  virtual const ImageDecoder* imageDecoder() const { return nullptr; }

 private:
  KeyHandler keyHandler_;
};

}  // namespace tw
