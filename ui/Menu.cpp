/*
 * Builds a list of separately allocated items and searches it by title; an item keeps its address
 * while the list grows, so references handed out stay good.
 */
#include "ui/Menu.h"

namespace tw {

MenuItem& Menu::addItem(std::string title, MenuItem::Action action, bool checkable) {
  items_.push_back(std::make_unique<MenuItem>(std::move(title), std::move(action), checkable));
  return *items_.back();
}

void Menu::addSeparator() {
  items_.push_back(MenuItem::separator());
}

MenuItem* Menu::itemWithTitle(const std::string& title) const {
  for (const auto& item : items_)
    if (!item->isSeparator() && item->title() == title) return item.get();
  return nullptr;
}

}  // namespace tw
