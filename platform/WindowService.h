// WindowService: makes windows and tables, knows the screens, and brings the application forward.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Screens.h"
#include "platform/TableView.h"
#include "platform/Window.h"

namespace tw {

class ImageInfo;
class TextLayout;

// Posted on NotificationCenter::Global() (sender: the window service) when a monitor comes or
// goes, or a monitor's frame or work area changes.
inline constexpr std::string_view kApplicationDidChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

class WindowService : public Screens {
 public:
  // A window with that content rectangle (desktop coordinates), not yet shown.
  virtual std::unique_ptr<Window> makeWindow(const Rect& contentRect, const WindowStyle& style) = 0;
  virtual std::unique_ptr<TableView> makeTableView(const std::vector<TableColumn>& columns) = 0;
  // Brings the application to the front, ignoring other applications.
  virtual void activateIgnoringOtherApps() = 0;
  virtual void beep() = 0;
  // What cells measure their texts and photos with on this platform (not owned); none: the
  // views' own fallbacks.
  virtual const TextLayout* textLayout() const { return nullptr; }
  virtual const ImageInfo* imageInfo() const { return nullptr; }
};

}  // namespace tw
