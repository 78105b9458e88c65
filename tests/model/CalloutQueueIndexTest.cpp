#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "base/Clocks.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/CalloutTarget.h"

namespace tw {
namespace {

constexpr Selector kSelectors[] = {"ping", "pong", "tick"};

// The callout queue's behaviour as a plain list walked from its start: the reference the
// indexed queue must match.
class PlainCalloutList {
 public:
  struct Entry {
    int fireTime;
    int id;
    int target;
    std::string selector;
  };

  int add(int seconds, int target, Selector selector) {
    Entry entry{currentSeconds() + seconds, ++lastId_, target, std::string(selector)};
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.fireTime > entry.fireTime; });
    entries_.insert(at, entry);
    return entry.id;
  }
  void remove(int target, Selector selector) {
    std::erase_if(entries_, [&](const Entry& e) {
      return e.target == target && (selector.empty() || e.selector == selector);
    });
  }
  int addUnique(int target, Selector selector, int seconds) {
    remove(target, selector);
    return add(seconds, target, selector);
  }
  void addIfLater(int seconds, int target, Selector selector) {
    if (timeOfNextFire(target, selector) > seconds) add(seconds, target, selector);
  }
  void clearId(int id) {
    auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (at != entries_.end()) entries_.erase(at);
  }
  int timeOfNextFire(int target, Selector selector) const {
    for (const Entry& e : entries_)
      if (e.target == target && e.selector == selector)
        return std::max(0, e.fireTime - currentSeconds());
    return INT_MAX;
  }
  // Serves what is due, in order, as "target:selector".
  std::vector<std::string> serve() {
    std::vector<std::string> served;
    while (!entries_.empty() && entries_.front().fireTime <= currentSeconds()) {
      served.push_back(std::to_string(entries_.front().target) + ":" + entries_.front().selector);
      entries_.erase(entries_.begin());
    }
    return served;
  }
  std::size_t size() const { return entries_.size(); }
  std::vector<int> pendingIds() const {
    std::vector<int> ids;
    for (const Entry& e : entries_) ids.push_back(e.id);
    return ids;
  }

 private:
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

class Target : public CalloutTarget {
 public:
  Target(int number, std::vector<std::string>& served) : number_(number), served_(served) {}
  ~Target() override { CalloutQueue::Global().removeCalloutForObject(this); }
  void performCallout(Selector selector, void*) override {
    served_.push_back(std::to_string(number_) + ":" + std::string(selector));
  }

 private:
  int number_;
  std::vector<std::string>& served_;
};

// Random sequences of every operation, on a few targets so that they share entries, with time
// moving on now and then: the queue serves the same entries in the same order as the plain list,
// answers the same ids and the same times of next fire, and holds the same number of entries.
TEST(CalloutQueueIndex, MatchesThePlainListOnRandomOperationSequences) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    VirtualTime time(1'000'000'000.0);
    CalloutQueue::resetForTesting();
    CalloutQueue& queue = CalloutQueue::Global();
    std::vector<std::string> served;
    std::vector<std::unique_ptr<Target>> targets;
    for (int n = 0; n < 6; ++n) targets.push_back(std::make_unique<Target>(n, served));
    PlainCalloutList plain;
    std::vector<int> ids;
    std::mt19937 random(seed);
    auto pick = [&](int count) { return static_cast<int>(random() % count); };

    for (int step = 0; step < 600; ++step) {
      const int target = pick(6);
      const Selector selector = kSelectors[pick(3)];
      const int seconds = pick(14) - 3;
      switch (pick(9)) {
        case 0:
        case 1:
        case 2: {
          const int id = queue.addTargetSeconds(seconds, targets[target].get(), selector);
          ASSERT_EQ(id, plain.add(seconds, target, selector));
          ids.push_back(id);
          break;
        }
        case 3:
          ASSERT_EQ(queue.addUniqueTarget(targets[target].get(), selector, seconds),
                    plain.addUnique(target, selector, seconds));
          break;
        case 4:
          queue.addIfLaterThanSeconds(seconds, targets[target].get(), selector);
          plain.addIfLater(seconds, target, selector);
          break;
        case 5:
          if (pick(2)) {
            queue.removeCalloutForObject(targets[target].get(), selector);
            plain.remove(target, selector);
          } else {
            queue.removeCalloutForObject(targets[target].get());
            plain.remove(target, Selector{});
          }
          break;
        case 6:
          if (!ids.empty()) {
            const int id = ids[pick(static_cast<int>(ids.size()))];
            queue.clearId(id);
            plain.clearId(id);
          }
          break;
        case 7: {  // a target goes away and a new one takes its place
          targets[target] = std::make_unique<Target>(target, served);
          plain.remove(target, Selector{});
          break;
        }
        default: {
          // Its timer may serve the queue while time moves on; doCallout serves the rest.
          const std::size_t before = served.size();
          time.advance(pick(3));
          queue.doCallout();
          const std::vector<std::string> due = plain.serve();
          ASSERT_EQ(std::vector<std::string>(served.begin() + before, served.end()), due);
        }
      }
      ASSERT_EQ(CalloutQueue::pendingCount(), plain.size());
      for (int t = 0; t < 6; ++t)
        for (Selector s : kSelectors)
          ASSERT_EQ(queue.timeOfNextFireOfObject(targets[t].get(), s), plain.timeOfNextFire(t, s));
    }
    // Every id still pending in the plain list is still pending in the queue: clearing each
    // one empties it.
    for (int id : plain.pendingIds()) queue.clearId(id);
    EXPECT_EQ(CalloutQueue::pendingCount(), 0u);
    targets.clear();
    CalloutQueue::resetForTesting();
  }
}

}  // namespace
}  // namespace tw
