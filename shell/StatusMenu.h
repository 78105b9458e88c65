// StatusMenu: the status item's menu (window modes, the full-screen view, the housekeeping
// commands) and the choice of the status icon.
#pragma once

#include <functional>
#include <string>

#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace tw {

class StatusMenu {
 public:
  // A command without an action is shown insensitive, except the web site, the mail to the
  // developer and the version check, which are left out (their address is not set).
  struct Actions {
    MenuItem::Action normalWindow, desktop, listView;
    MenuItem::Action fullScreenView;
    MenuItem::Action preferences, openCalendar;
    MenuItem::Action manual, webSite, emailDeveloper, checkForUpdates;
    MenuItem::Action quit;
  };

  explicit StatusMenu(Actions actions);

  Menu& menu() { return menu_; }
  // Ticked while their mode is on.
  MenuItem& normalMenuItem() { return *normal_; }
  MenuItem& desktopMenuItem() { return *desktop_; }
  MenuItem& listMenuItem() { return *list_; }
  // Calls up the full-screen view; its key equivalent shows the hot key.
  MenuItem& fullScreenViewMenuItem() { return *fullScreenView_; }

  // The icon resource for a "menubarIconIndex": "tdw22Alt1" to "tdw22Alt3" for 1 to 3,
  // "tdw22" for any other value.
  static std::string statusIconName(long long menubarIconIndex);
  // The icon's file in the resources folder; the standard icon's when that one is missing.
  static std::string statusIconPath(long long menubarIconIndex, const std::string& resources);

 private:
  Menu menu_;
  MenuItem* normal_ = nullptr;
  MenuItem* desktop_ = nullptr;
  MenuItem* list_ = nullptr;
  MenuItem* fullScreenView_ = nullptr;
};

}  // namespace tw
