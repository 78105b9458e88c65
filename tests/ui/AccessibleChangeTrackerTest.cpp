// What a screen reader is told when the elements of a view change: additions and removals at
// the right indexes, and name or description changes grouped to at most one a minute.
#include <gtest/gtest.h>

#include "ui/AccessibleChangeTracker.h"

namespace tw {
namespace {

AccessibleNode node(std::string id, std::string name = "", std::string description = "") {
  AccessibleNode n;
  n.id = std::move(id);
  n.name = name.empty() ? n.id : std::move(name);
  n.description = std::move(description);
  return n;
}

std::vector<AccessibleNode> nodes(std::initializer_list<const char*> ids) {
  std::vector<AccessibleNode> list;
  for (const char* id : ids) list.push_back(node(id));
  return list;
}

using Child = AccessibleChanges::Child;

TEST(AccessibleChangeTrackerTest, AdditionsAndRemovalsApplyInTurnToTheOldChildren) {
  struct Case {
    std::vector<AccessibleNode> before, after;
    std::vector<Child> removed, added;
  };
  const std::vector<Case> cases{
      {{}, nodes({"a", "b"}), {}, {{"", 0, "a"}, {"", 1, "b"}}},
      {nodes({"a", "b", "c"}), nodes({"a", "c"}), {{"", 1, "b"}}, {}},
      {nodes({"a", "c"}), nodes({"a", "b", "c"}), {}, {{"", 1, "b"}}},
      // The first cell passed and went, a new one came at the end.
      {nodes({"a", "b", "c"}), nodes({"b", "c", "d"}), {{"", 0, "a"}}, {{"", 2, "d"}}},
      // A cell that changed places goes and comes back.
      {nodes({"a", "b", "c"}), nodes({"b", "c", "a"}), {{"", 0, "a"}}, {{"", 2, "a"}}},
      {nodes({"a", "b"}), {}, {{"", 1, "b"}, {"", 0, "a"}}, {}},
  };
  for (const Case& c : cases) {
    AccessibleChangeTracker tracker;
    tracker.update(c.before, 0);
    AccessibleChanges changes = tracker.update(c.after, 1);
    EXPECT_EQ(changes.removed, c.removed);
    EXPECT_EQ(changes.added, c.added);
    EXPECT_TRUE(changes.renamed.empty());
    // Applying them to the old ids gives the new ones.
    std::vector<std::string> ids;
    for (const auto& n : c.before) ids.push_back(n.id);
    for (const auto& r : changes.removed) ids.erase(ids.begin() + r.index);
    for (const auto& a : changes.added) ids.insert(ids.begin() + a.index, a.id);
    std::vector<std::string> expected;
    for (const auto& n : c.after) expected.push_back(n.id);
    EXPECT_EQ(ids, expected);
  }
}

TEST(AccessibleChangeTrackerTest, AListsRowsAreComparedUnderTheirList) {
  AccessibleNode todos = node("todos");
  todos.children = nodes({"t1", "t2"});
  AccessibleChangeTracker tracker;
  tracker.update({node("cell"), todos}, 0);
  todos.children = nodes({"t2", "t3"});
  AccessibleChanges changes = tracker.update({node("cell"), todos}, 1);
  EXPECT_EQ(changes.removed, (std::vector<Child>{{"todos", 0, "t1"}}));
  EXPECT_EQ(changes.added, (std::vector<Child>{{"todos", 1, "t3"}}));
}

TEST(AccessibleChangeTrackerTest, TextChangesAreToldOnlyWhenTheTextChangedAndAtMostOnceAMinute) {
  AccessibleChangeTracker tracker;
  tracker.update({node("a", "Stand-up", "in 10 mins"), node("b", "Lunch", "in 2 hours")}, 0);

  // Extents or nothing changed: nothing to tell.
  auto same =
      tracker.update({node("a", "Stand-up", "in 10 mins"), node("b", "Lunch", "in 2 hours")}, 5);
  EXPECT_TRUE(same.empty());

  // A rename from a re-read is told at once; an unchanged neighbour is not.
  auto renamed = tracker.update(
      {node("a", "Stand-up moved", "in 10 mins"), node("b", "Lunch", "in 2 hours")}, 10);
  EXPECT_EQ(renamed.renamed, std::vector<std::string>{"a"});
  EXPECT_TRUE(renamed.redescribed.empty());
  EXPECT_EQ(tracker.nextDue(), std::numeric_limits<double>::infinity());

  // The description's own first change is told at once; within the minute the next one waits,
  // and is told once the minute is up.
  auto counted = tracker.update(
      {node("a", "Stand-up moved", "in 9 mins"), node("b", "Lunch", "in 2 hours")}, 30);
  EXPECT_EQ(counted.redescribed, std::vector<std::string>{"a"});
  auto held = tracker.update(
      {node("a", "Stand-up moved", "in 8 mins"), node("b", "Lunch", "in 2 hours")}, 50);
  EXPECT_TRUE(held.empty());
  EXPECT_DOUBLE_EQ(tracker.nextDue(), 90);
  // A second rename within the minute of the first waits as well.
  auto renamedAgain = tracker.update(
      {node("a", "Stand-up, room 2", "in 8 mins"), node("b", "Lunch", "in 2 hours")}, 60);
  EXPECT_TRUE(renamedAgain.empty());
  EXPECT_DOUBLE_EQ(tracker.nextDue(), 70);
  auto nameDue = tracker.update(
      {node("a", "Stand-up, room 2", "in 8 mins"), node("b", "Lunch", "in 2 hours")}, 70);
  EXPECT_EQ(nameDue.renamed, std::vector<std::string>{"a"});
  EXPECT_TRUE(nameDue.redescribed.empty());
  EXPECT_DOUBLE_EQ(tracker.nextDue(), 90);
  auto due = tracker.update(
      {node("a", "Stand-up, room 2", "in 8 mins"), node("b", "Lunch", "in 2 hours")}, 90);
  EXPECT_TRUE(due.renamed.empty());
  EXPECT_EQ(due.redescribed, std::vector<std::string>{"a"});
  EXPECT_EQ(tracker.nextDue(), std::numeric_limits<double>::infinity());

  // A change undone within the minute is not told at all.
  tracker.update({node("a", "Stand-up, room 2", "in 7 mins"), node("b", "Lunch", "in 2 hours")},
                 100);
  auto undone = tracker.update(
      {node("a", "Stand-up, room 2", "in 8 mins"), node("b", "Lunch", "in 2 hours")}, 110);
  EXPECT_TRUE(undone.empty());
  EXPECT_EQ(tracker.nextDue(), std::numeric_limits<double>::infinity());
}

TEST(AccessibleChangeTrackerTest, AnElementThatCameIsToldByItsAdditionAlone) {
  AccessibleChangeTracker tracker;
  tracker.update({node("a", "One")}, 0);
  auto came = tracker.update({node("a", "One"), node("b", "Two")}, 1);
  EXPECT_EQ(came.added.size(), 1u);
  EXPECT_TRUE(came.renamed.empty());
  // Gone and back: its texts are new again, no rename follows.
  tracker.update({node("a", "One")}, 2);
  auto back = tracker.update({node("a", "One"), node("b", "Other")}, 3);
  EXPECT_TRUE(back.renamed.empty());
  ASSERT_NE(tracker.find("b"), nullptr);
  EXPECT_EQ(tracker.find("b")->name, "Other");
  EXPECT_EQ(tracker.find("c"), nullptr);
}

}  // namespace
}  // namespace tw
