// PopUpButton: a menu of items chosen by index.
#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace tw {

// A menu of items chosen by index (-1 when none is selected).
class PopUpButton : public Control {
 public:
  void setItemTitles(std::vector<std::string> titles);
  const std::vector<std::string>& itemTitles() const { return titles_; }
  int numberOfItems() const { return static_cast<int>(titles_.size()); }
  int indexOfSelectedItem() const { return selected_; }
  // An index outside the items leaves none selected.
  void selectItemAtIndex(int index);
  void userSelectItem(int index);

 private:
  std::vector<std::string> titles_;
  int selected_ = -1;
};

}  // namespace tw
