// StatusItem: the application's icon in the panel's status area, with its menu.
#pragma once

#include <functional>
#include <string>

namespace tw {

class Menu;

class StatusItem {
 public:
  virtual ~StatusItem() = default;
  // The icon: an image file (SVG or PNG).
  virtual void setImage(const std::string& imagePath) = 0;
  virtual std::string image() const = 0;
  // Not owned; shown when the user clicks the icon.
  virtual void setMenu(Menu* menu) = 0;
  virtual void setHighlightMode(bool highlight) = 0;
  virtual void setEnabled(bool enabled) = 0;
  // Whether something on the desktop shows status items (a StatusNotifierItem host on the
  // session bus). Without one the icon and its menu are nowhere to be seen.
  virtual bool hasHost() const = 0;
  // Called on the main loop whenever hasHost() changes (a panel started after Tidewell, or one
  // that went away).
  void setHostChangedHandler(std::function<void(bool hasHost)> handler) {
    hostChanged_ = std::move(handler);
  }

 protected:
  void hostChanged(bool hasHost) {
    if (hostChanged_) hostChanged_(hasHost);
  }

 private:
  std::function<void(bool)> hostChanged_;
};

}  // namespace tw
