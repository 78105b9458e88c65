// HeadlessStatusItem: a status item that records its icon and menu (tests of the shell).
#pragma once

#include "ui/StatusItem.h"

namespace tw {

class HeadlessStatusItem : public StatusItem {
 public:
  explicit HeadlessStatusItem(bool hasHost = true) : hasHost_(hasHost) {}
  void setImage(const std::string& imagePath) override { image_ = imagePath; }
  std::string image() const override { return image_; }
  void setMenu(Menu* menu) override { menu_ = menu; }
  Menu* menu() const { return menu_; }
  void setHighlightMode(bool highlight) override { highlight_ = highlight; }
  bool highlightMode() const { return highlight_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool hasHost() const override { return hasHost_; }
  // A panel that shows status items comes or goes.
  void setHasHost(bool hasHost) {
    if (hasHost == hasHost_) return;
    hasHost_ = hasHost;
    hostChanged(hasHost);
  }

 private:
  bool hasHost_;
  std::string image_;
  Menu* menu_ = nullptr;
  bool highlight_ = false, enabled_ = false;
};

}  // namespace tw
