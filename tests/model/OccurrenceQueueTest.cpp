/*
 * Exercises a doubly linked ring of occurrences in which one sentinel node marks both the front
 * and the back. The sorted insert keeps the ring in start order, so peek and pop yield the
 * earliest entry; the positional inserts link a node wherever they are told. Names are read
 * forwards, and in two tests backwards too, because a wrong link may show in one direction only.
 */
#include "model/OccurrenceQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"

namespace tw {
namespace {

// Start and end are the same instant, so only the hour and the name tell two occurrences apart.
std::shared_ptr<Occurrence> at(int hour, const std::string& name) {
  CalendarDate start = CalendarDate::fromFields(2008, 3, 14, hour, 0, 0, TimeZone::utc());
  auto occurrence = std::make_shared<Occurrence>(std::make_shared<Event>(), start, start);
  occurrence->summary(name);
  return occurrence;
}

std::vector<std::string> names(const OccurrenceQueue& list) {
  std::vector<std::string> out;
  for (const auto& object : list) out.push_back(object->summary());
  return out;
}

// Walks the list backwards too, so that a broken prev link shows.
std::vector<std::string> namesBackwards(const OccurrenceQueue& list) {
  std::vector<std::string> out;
  // The sentinel's prev is the last node. Putting each name at the front of the result restores
  // forward order, so both walks can be compared with the same expected list.
  for (auto* node = list.sentinel()->prev; node != list.sentinel(); node = node->prev)
    out.insert(out.begin(), node->object->summary());
  return out;
}

TEST(OccurrenceQueueTest, InsertKeepsStartOrderAndEqualStartsInInsertionOrder) {
  OccurrenceQueue list;
  // The two entries at 10 are inserted with a 9 between them. The second must go behind the first,
  // so the search for a place has to pass equal starts and not stop in front of them.
  list.insert(at(10, "first ten"));
  list.insert(at(9, "nine"));
  list.insert(at(10, "second ten"));
  list.insert(at(8, "eight"));
  list.insert(at(11, "eleven"));
  list.insert(nullptr);  // ignored
  std::vector<std::string> expected{"eight", "nine", "first ten", "second ten", "eleven"};
  EXPECT_EQ(names(list), expected);
  EXPECT_EQ(namesBackwards(list), expected);
  EXPECT_EQ(list.count(), 5u);
}

TEST(OccurrenceQueueTest, PeekPopAndEmptiness) {
  OccurrenceQueue list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.peek(), nullptr);
  EXPECT_EQ(list.pop(), nullptr);

  auto nine = at(9, "nine");
  list.insert(at(10, "ten"));
  list.insert(nine);
  EXPECT_EQ(list.peek(), nine);
  EXPECT_EQ(list.count(), 2u);
  // The popped object outlives its node.
  std::weak_ptr<Occurrence> watch = nine;
  // Dropping the test's own reference leaves the queue as the only owner. pop must therefore take
  // over the reference before it frees the node, or the weak pointer would have expired.
  nine.reset();
  auto popped = list.pop();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(popped->summary(), "nine");
  EXPECT_EQ(names(list), std::vector<std::string>{"ten"});
  EXPECT_EQ(list.pop()->summary(), "ten");
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.sentinel()->next, list.sentinel());
  EXPECT_EQ(list.sentinel()->prev, list.sentinel());
}

TEST(OccurrenceQueueTest, InsertBeforeAfterDeleteAndRemoveAll) {
  OccurrenceQueue list;
  // All hours are equal, so the final order comes from the positions given and not from the start
  // times. Next to the sentinel, "after" means the front and "before" means the back, which is why
  // an empty ring needs no special case.
  list.insertAfter(at(1, "b"), list.sentinel());   // at the front
  list.insertBefore(at(1, "d"), list.sentinel());  // at the back
  OccurrenceQueue::Node* b = list.sentinel()->next;
  list.insertBefore(at(1, "a"), b);
  list.insertAfter(at(1, "c"), b);
  EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "c", "d"}));

  std::weak_ptr<Occurrence> watch = b->object;
  // b points to freed memory after this call and must not be used again; the later checks go
  // through the sentinel.
  list.deleteNode(b);
  EXPECT_TRUE(watch.expired());      // the list held the only reference
  list.deleteNode(list.sentinel());  // the sentinel is never deleted
  EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(namesBackwards(list), (std::vector<std::string>{"a", "c", "d"}));

  list.removeAllObjects();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.count(), 0u);
  list.insert(at(3, "again"));
  EXPECT_EQ(names(list), std::vector<std::string>{"again"});
}

}  // namespace
}  // namespace tw
