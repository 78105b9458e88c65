/*
 * Turns successive snapshots of a view's element tree into the events for a screen reader. An
 * update first diffs the new tree against the kept one, list by list, then walks the elements of
 * the new tree: those just added have their texts recorded, the others are compared with the texts
 * last told. Changes that come too soon stay in a waiting map, and only a later update sends them.
 * The kept tree is replaced last, because the diff reads it.
 */
#include "ui/AccessibleChangeTracker.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace tw {

namespace {

void collect(const std::vector<AccessibleNode>& nodes, std::set<std::string>& ids) {
  for (const auto& node : nodes) {
    ids.insert(node.id);
    collect(node.children, ids);
  }
}

const AccessibleNode* findIn(const std::vector<AccessibleNode>& nodes, const std::string& id) {
  for (const auto& node : nodes) {
    if (node.id == id) return &node;
    if (const AccessibleNode* found = findIn(node.children, id)) return found;
  }
  return nullptr;
}

}  // namespace

// The pointer leads into the kept tree, so it must not be used after the next update, which
// replaces that tree.
const AccessibleNode* AccessibleChangeTracker::find(const std::string& id) const {
  return findIn(nodes_, id);
}

double AccessibleChangeTracker::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& [id, at] : waiting_) due = std::min(due, at);
  return due;
}

// Appends a parent's own changes before those of its rows. A list that is itself added is not
// descended into, so its rows get no additions of their own.
void AccessibleChangeTracker::diffChildren(const std::string& parent,
                                           const std::vector<AccessibleNode>& before,
                                           const std::vector<AccessibleNode>& after,
                                           AccessibleChanges& changes) {
  // An element stays when it is in both and keeps its order among those that stay; the others
  // go and come (an element that changed places goes and comes back).
  std::unordered_map<std::string, int> oldIndex;
  // With duplicate ids, emplace keeps the first index, so at most one of them can stay.
  for (int i = 0; i < static_cast<int>(before.size()); ++i) oldIndex.emplace(before[i].id, i);
  std::vector<bool> keptOld(before.size(), false), keptNew(after.size(), false);
  int last = -1;
  for (int i = 0; i < static_cast<int>(after.size()); ++i) {
    auto found = oldIndex.find(after[i].id);
    // Going from a, b, c to c, a, b, c matches old index 2 and stays; a (0) and b (1) lie before
    // it, so both are removed and added again.
    if (found != oldIndex.end() && found->second > last) {
      last = found->second;
      keptOld[found->second] = keptNew[i] = true;
    }
  }
  for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i)
    if (!keptOld[i]) changes.removed.push_back({parent, i, before[i].id});
  for (int i = 0; i < static_cast<int>(after.size()); ++i)
    if (!keptNew[i]) changes.added.push_back({parent, i, after[i].id});
  // Lists that stay compare their rows.
  for (int i = 0; i < static_cast<int>(after.size()); ++i) {
    if (!keptNew[i]) continue;
    const AccessibleNode* old = &before[oldIndex[after[i].id]];
    if (!old->children.empty() || !after[i].children.empty())
      diffChildren(after[i].id, old->children, after[i].children, changes);
  }
}

void AccessibleChangeTracker::announce(const AccessibleNode& node, double now,
                                       AccessibleChanges& changes) {
  auto known = told_.find(node.id);
  // Reached by rows that arrived inside an added list: their texts are recorded without an event.
  if (known == told_.end()) {
    told_[node.id] = {node.name, node.description};
    return;
  }
  Told& told = known->second;
  double due = std::numeric_limits<double>::infinity();
  if (told.name != node.name) {
    if (now >= told.nameAt + kAnnounceInterval) {
      changes.renamed.push_back(node.id);
      told.name = node.name;
      told.nameAt = now;
    } else {
      // A name told at 100 that changes at 130 is due at 160. The told name stays the old one, so
      // later updates still see the difference.
      due = told.nameAt + kAnnounceInterval;
    }
  }
  if (told.description != node.description) {
    if (now >= told.descriptionAt + kAnnounceInterval) {
      changes.redescribed.push_back(node.id);
      told.description = node.description;
      told.descriptionAt = now;
    } else {
      due = std::min(due, told.descriptionAt + kAnnounceInterval);
    }
  }
  // A change undone within the minute leaves nothing to tell.
  if (due == std::numeric_limits<double>::infinity())
    waiting_.erase(node.id);
  else
    waiting_[node.id] = due;
}

AccessibleChanges AccessibleChangeTracker::update(const std::vector<AccessibleNode>& nodes,
                                                  double now) {
  AccessibleChanges changes;
  diffChildren("", nodes_, nodes, changes);
  std::set<std::string> present;
  collect(nodes, present);
  // Elements that came are told by their addition; their texts are known from now on.
  std::set<std::string> added;
  for (const auto& child : changes.added) added.insert(child.id);
  std::vector<const AccessibleNode*> all;
  auto walk = [&](auto&& self, const std::vector<AccessibleNode>& list) -> void {
    for (const auto& node : list) {
      all.push_back(&node);
      self(self, node.children);
    }
  };
  walk(walk, nodes);
  for (const AccessibleNode* node : all) {
    if (added.count(node->id)) {
      told_[node->id] = {node->name, node->description};
      waiting_.erase(node->id);
    } else {
      announce(*node, now, changes);
    }
  }
  // Forgetting elements that are gone keeps nextDue from reporting a time for them.
  std::erase_if(told_, [&](const auto& entry) { return !present.count(entry.first); });
  std::erase_if(waiting_, [&](const auto& entry) { return !present.count(entry.first); });
  nodes_ = nodes;
  return changes;
}

}  // namespace tw
