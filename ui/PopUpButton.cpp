/*
 * Keeps the selected index at -1 or within the titles; new titles keep the index, not the text, so
 * selection 2 survives three titles but not two.
 */
#include "ui/PopUpButton.h"

namespace tw {

void PopUpButton::setItemTitles(std::vector<std::string> titles) {
  titles_ = std::move(titles);
  if (selected_ >= numberOfItems()) selected_ = -1;
  changed();
}

void PopUpButton::selectItemAtIndex(int index) {
  int selected = index >= 0 && index < numberOfItems() ? index : -1;
  if (selected == selected_) return;
  selected_ = selected;
  changed();
}

void PopUpButton::userSelectItem(int index) {
  if (!isEnabled()) return;
  selectItemAtIndex(index);
  sendAction();
}

}  // namespace tw
