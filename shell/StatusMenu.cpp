/*
 * Builds the status item's menu from a set of actions and picks the icon file for it. The
 * constructor moves each action into its menu item, in the order shown to the user, and keeps
 * pointers to the items that callers change later. The icon functions are static and need no menu.
 */
#include "shell/StatusMenu.h"

#include "base/FileSystem.h"
#include "base/StringTables.h"

namespace tw {

StatusMenu::StatusMenu(Actions actions) {
  auto add = [this](const char* title, MenuItem::Action action, bool checkable = false) {
    // Has to be read before the move below, after which action may be empty and the item would be
    // disabled.
    bool enabled = static_cast<bool>(action);
    MenuItem& item = menu_.addItem(localizedString(title), std::move(action), checkable);
    item.setEnabled(enabled);
    // The pointer is kept while more items are added, so menu_ must not move its items.
    return &item;
  };
  normal_ = add("Normal Window", std::move(actions.normalWindow), true);
  desktop_ = add("On the Desktop", std::move(actions.desktop), true);
  list_ = add("List View", std::move(actions.listView), true);
  menu_.addSeparator();
  fullScreenView_ = add("Full-Screen View", std::move(actions.fullScreenView));
  menu_.addSeparator();
  add("Preferences\xE2\x80\xA6", std::move(actions.preferences));
  add("Open Calendar", std::move(actions.openCalendar));
  menu_.addSeparator();
  add("Tidewell Manual", std::move(actions.manual));
  // These need an address; without one (no action) they are not shown at all.
  if (actions.webSite) add("Tidewell Web Site", std::move(actions.webSite));
  if (actions.emailDeveloper) add("Email the Developer", std::move(actions.emailDeveloper));
  if (actions.checkForUpdates)
    add("Check for Updates\xE2\x80\xA6", std::move(actions.checkForUpdates));
  menu_.addSeparator();
  add("Quit Tidewell", std::move(actions.quit));
}

std::string StatusMenu::statusIconName(long long menubarIconIndex) {
  switch (menubarIconIndex) {
    case 1:
      return "tdw22Alt1";
    case 2:
      return "tdw22Alt2";
    case 3:
      return "tdw22Alt3";
    default:
      return "tdw22";
  }
}

std::string StatusMenu::statusIconPath(long long menubarIconIndex, const std::string& resources) {
  std::string icons = FileSystem::join(resources, "icons");
  std::string path = FileSystem::join(icons, statusIconName(menubarIconIndex) + ".svg");
  // Only a regular file is accepted, so a folder of that name also falls back. The fallback itself
  // is returned without a test.
  if (FileSystem::info(path).type == FileInfo::Type::Regular) return path;
  return FileSystem::join(icons, "tdw22.svg");
}

}  // namespace tw
