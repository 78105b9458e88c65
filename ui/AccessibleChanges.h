// AccessibleChanges: what changed between two descriptions of a view's elements, as the events a
// screen reader is sent: children removed and added, names and descriptions changed.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct AccessibleChanges {
  // A child of a parent ("" for the view itself, else a list's id) at its index: in the old
  // children for a removal, in the new ones for an addition.
  struct Child {
    std::string parent;
    int index = 0;
    std::string id;
    bool operator==(const Child&) const = default;
  };
  // Removals come in falling index order per parent, additions in rising order, so that applying
  // them in turn to the old children gives the new ones.
  std::vector<Child> removed;
  std::vector<Child> added;
  // Elements that stayed and whose name or description is to be announced again.
  std::vector<std::string> renamed;
  std::vector<std::string> redescribed;

  bool empty() const {
    return removed.empty() && added.empty() && renamed.empty() && redescribed.empty();
  }
};

}  // namespace tw
