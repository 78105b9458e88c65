/*
 * Holds what one menu entry shows and runs; a setter stores only a value that differs and then
 * reports it through changed(), so setting the same value again is silent.
 */
#include "ui/MenuItem.h"

namespace tw {

MenuItem::MenuItem(std::string title, Action action, bool checkable)
    : title_(std::move(title)), action_(std::move(action)), checkable_(checkable) {}

std::unique_ptr<MenuItem> MenuItem::separator() {
  auto item = std::make_unique<MenuItem>(std::string(), Action());
  item->separator_ = true;
  item->enabled_ = false;
  return item;
}

void MenuItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void MenuItem::setState(int state) {
  // Any non-zero state counts as on: 5 becomes 1, and on an item already at 1 that reports
  // nothing.
  state = state ? 1 : 0;
  if (state == state_) return;
  state_ = state;
  changed();
}

void MenuItem::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  changed();
}

void MenuItem::setKeyEquivalent(std::string key) {
  if (key == keyEquivalent_) return;
  keyEquivalent_ = std::move(key);
  changed();
}

void MenuItem::activate() {
  // The action may be empty, and calling an empty std::function would throw.
  if (enabled_ && !separator_ && action_) action_();
}

void MenuItem::setChangeHandler(std::function<void(const MenuItem&)> handler) {
  changeHandler_ = std::move(handler);
}

void MenuItem::changed() {
  if (changeHandler_) changeHandler_(*this);
}

}  // namespace tw
