/*
 * Checks who is called by a post, in which order and with what. Handlers append a letter to a
 * shared list, so a single comparison covers both the choice of observers and their order. The
 * tests also change the registrations, between posts and from inside a running handler.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenter center_;  // a fresh centre, not the shared one
  std::vector<std::string> calls_;
  // Their addresses are what is registered and compared; the values are not read.
  int a_ = 0, b_ = 0, c_ = 0;  // observers and senders are identities only
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderInOrderOfRegistration) {
  int sender = 0, otherSender = 0;
  center_.addObserver(&a_, "DisplayUpdate", [&](const Notification&) { calls_.push_back("a"); });
  center_.addObserver(
      &b_, "DisplayUpdate", [&](const Notification&) { calls_.push_back("b"); }, &sender);
  center_.addObserver(&c_, "calendarsUpdate", [&](const Notification&) { calls_.push_back("c"); });

  center_.post("DisplayUpdate");
  center_.post("DisplayUpdate", &otherSender);
  center_.post("DisplayUpdate", &sender);
  center_.post("displayupdate");  // names are exact
  // The first two posts reach a alone, since b asked for one particular sender. The third reaches
  // a and then b, and the last differs in case and reaches nobody.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "a", "a", "b"}));
}

TEST_F(NotificationCenterTest, HandsOverNameSenderAndUserInfo) {
  int sender = 0;
  Notification received;
  center_.addObserver(&a_, "DisplayUpdate", [&](const Notification& n) { received = n; });
  PlistValue::Dictionary info;
  info["What"] = PlistValue::integer(7);
  center_.post("DisplayUpdate", &sender, PlistValue::dictionary(info));
  EXPECT_EQ(received.name, "DisplayUpdate");
  EXPECT_EQ(received.object, &sender);
  // The fallback of -1 would show up if the entry were lost on the way.
  EXPECT_EQ(received.userInfo["What"].asInteger(-1), 7);
}

TEST_F(NotificationCenterTest, RemovesAllOrOneNameOfAnObserver) {
  center_.addObserver(&a_, "DisplayUpdate", [&](const Notification&) { calls_.push_back("a1"); });
  center_.addObserver(&a_, "pData9", [&](const Notification&) { calls_.push_back("a2"); });
  center_.addObserver(&b_, "pData9", [&](const Notification&) { calls_.push_back("b"); });
  center_.removeObserver(&a_, "pData9");
  center_.post("pData9");
  center_.post("DisplayUpdate");
  center_.removeObserver(&a_);
  center_.post("DisplayUpdate");
  // Removing a from pData9 leaves its other registration, hence "a1" once. After the second
  // removal that post reaches nobody.
  EXPECT_EQ(calls_, (std::vector<std::string>{"b", "a1"}));
  EXPECT_EQ(center_.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, HandlersMayAddAndRemoveObserversWhileAPostRuns) {
  center_.addObserver(&a_, "n", [&](const Notification&) {
    calls_.push_back("a");
    center_.removeObserver(&b_);  // b comes later in this post: it must not be called
    center_.addObserver(&c_, "n", [&](const Notification&) { calls_.push_back("c"); });
    center_.removeObserver(&a_);  // itself
  });
  center_.addObserver(&b_, "n", [&](const Notification&) { calls_.push_back("b"); });
  // Handler a changes the list while it is being delivered: b, not yet reached, is dropped, and c,
  // just added, has to wait for the next post.
  center_.post("n");
  EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));
  center_.post("n");
  // By now a has removed itself and b is gone, so the second post adds just "c".
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "c"}));
}

TEST(NotificationCenterGlobal, IsOneSharedCentre) {
  EXPECT_EQ(&NotificationCenter::Global(), &NotificationCenter::Global());
}

}  // namespace
}  // namespace tw
