/*
 * Keeps the selected tag among the group's tags, or at -1 for none; a user's choice passes the
 * same check and sends the action even when nothing changed.
 */
#include "ui/RadioGroup.h"

#include <algorithm>

namespace tw {

void RadioGroup::setTags(std::vector<int> tags) {
  tags_ = std::move(tags);
  if (std::find(tags_.begin(), tags_.end(), selectedTag_) == tags_.end()) selectedTag_ = -1;
  changed();
}

void RadioGroup::selectCellWithTag(int tag) {
  int selected = std::find(tags_.begin(), tags_.end(), tag) != tags_.end() ? tag : -1;
  if (selected == selectedTag_) return;
  selectedTag_ = selected;
  changed();
}

void RadioGroup::userSelectTag(int tag) {
  if (!isEnabled()) return;
  selectCellWithTag(tag);
  sendAction();
}

}  // namespace tw
