// AccessibleContent: what a view that draws its own elements tells assistive technology about
// them: the elements, their actions and when they changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/AccessibleNode.h"

namespace tw {

class AccessibleContent {
 public:
  // The view's own name (what the element holding the others is called).
  virtual std::string accessibleName() const { return {}; }
  // The elements now shown, in reading order; lists carry their rows.
  virtual std::vector<AccessibleNode> accessibleNodes() const = 0;
  // Runs the element's action; false when there is no such element (any more).
  virtual bool activateAccessible(const std::string& id) = 0;
  // Called (on the main thread) whenever the elements may have changed: what they are, their
  // texts or their places. None stops the calls; until a handler is set nothing is tracked, so
  // a view nobody reads costs nothing more.
  virtual void setAccessibleChangeHandler(std::function<void()> handler) = 0;

 protected:
  ~AccessibleContent() = default;
};

}  // namespace tw
