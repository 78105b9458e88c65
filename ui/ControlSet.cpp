/*
 * Looks a control up without making one; orphans_ are not searched.
 */
#include "ui/ControlSet.h"

namespace tw {

Control* ControlSet::find(std::string_view name) const {
  auto found = controls_.find(name);
  return found == controls_.end() ? nullptr : found->second.get();
}

}  // namespace tw
