// AppIndicatorStatusItem: the status item as a StatusNotifierItem (libayatana-appindicator3).
#pragma once

#include <memory>
#include <string>

#include "ui/StatusItem.h"

namespace tw {

class GtkMenuRenderer;

class AppIndicatorStatusItem : public StatusItem {
 public:
  // id: the item's name on the session bus ("tidewell").
  explicit AppIndicatorStatusItem(const std::string& id);
  ~AppIndicatorStatusItem() override;
  AppIndicatorStatusItem(const AppIndicatorStatusItem&) = delete;
  AppIndicatorStatusItem& operator=(const AppIndicatorStatusItem&) = delete;

  void setImage(const std::string& imagePath) override;
  std::string image() const override { return image_; }
  void setMenu(Menu* menu) override;
  // Panels highlight the item themselves while its menu is open.
  void setHighlightMode(bool) override {}
  void setEnabled(bool enabled) override;
  // A StatusNotifierItem host registered with the session's watcher, or an XEmbed system tray
  // (where the item falls back to a tray icon). Asked at the making, then followed: the watcher's
  // name owner coming or going and its hosts registering or leaving change it.
  bool hasHost() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string image_;
};

}  // namespace tw
