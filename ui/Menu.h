// Menu: a menu of items with titles, check marks and actions, shown by the platform (status menu).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/MenuItem.h"

namespace tw {

class Menu {
 public:
  // The item added, owned by the menu.
  MenuItem& addItem(std::string title, MenuItem::Action action, bool checkable = false);
  void addSeparator();
  const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }
  // The first item with that title, or none.
  MenuItem* itemWithTitle(const std::string& title) const;

 private:
  std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace tw
