// AccessibleChangeTracker: keeps the description of a view's elements last told to assistive
// technology and answers what to tell of a new one, grouped so that a screen reader is not
// flooded: an element's name change is told only when the name changed, and at most once a
// minute per element (a change within the minute waits for the minute's end); the same holds,
// on its own, for its description (the time to go, renewed each minute).
#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ui/AccessibleChanges.h"
#include "ui/AccessibleNode.h"

namespace tw {

class AccessibleChangeTracker {
 public:
  static constexpr double kAnnounceInterval = 60;  // seconds

  // The changes from the last description to this one at the moment now (seconds on the
  // program's clock); the first call tells every element as added.
  AccessibleChanges update(const std::vector<AccessibleNode>& nodes, double now);
  // The description last handed in.
  const std::vector<AccessibleNode>& nodes() const { return nodes_; }
  // The element of that id in the last description; none when it has gone.
  const AccessibleNode* find(const std::string& id) const;
  // When a held-back change becomes due (infinity when none waits): update again then.
  double nextDue() const;

 private:
  struct Told {
    std::string name;
    std::string description;
    double nameAt = -std::numeric_limits<double>::infinity();
    double descriptionAt = -std::numeric_limits<double>::infinity();
  };
  void diffChildren(const std::string& parent, const std::vector<AccessibleNode>& before,
                    const std::vector<AccessibleNode>& after, AccessibleChanges& changes);
  void announce(const AccessibleNode& node, double now, AccessibleChanges& changes);

  std::vector<AccessibleNode> nodes_;
  std::map<std::string, Told> told_;
  std::map<std::string, double> waiting_;  // id -> when its held-back change is due
};

}  // namespace tw
