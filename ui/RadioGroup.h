// RadioGroup: cells with tags, at most one of them selected.
#pragma once

#include <vector>

#include "ui/Control.h"

namespace tw {

// Cells with tags; at most one selected (selectedTag -1 when none).
class RadioGroup : public Control {
 public:
  void setTags(std::vector<int> tags);
  const std::vector<int>& tags() const { return tags_; }
  int selectedTag() const { return selectedTag_; }
  // A tag that no cell has leaves no cell selected.
  void selectCellWithTag(int tag);
  void userSelectTag(int tag);

 private:
  std::vector<int> tags_;
  int selectedTag_ = -1;
};

}  // namespace tw
