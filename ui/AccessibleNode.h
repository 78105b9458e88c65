// AccessibleNode: one element of a view as assistive technology reads it (a screen reader's
// object), a plain value the view describes itself with.
#pragma once

#include <string>
#include <vector>

#include "base/Rect.h"

namespace tw {

struct AccessibleNode {
  enum class Role { Cell, List, ListItem };

  // Stays the same while the element stays (a cell's occurrence, a panel, a panel's row).
  std::string id;
  Role role = Role::Cell;
  // What a screen reader says first (a title) and then (the date, the time to go, the calendar).
  std::string name;
  std::string description;
  // Where it is drawn, in the view's coordinates (origin bottom left); empty when not shown
  // (a panel row on another page).
  Rect extents;
  // Whether it has an action ("activate": what a double click on it does).
  bool activatable = true;
  bool focused = false;
  // A list's rows.
  std::vector<AccessibleNode> children;
};

}  // namespace tw
