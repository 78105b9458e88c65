/*
 * Runs a DataModel on a virtual clock against a store of small calendar files and checks what it
 * hands to the views registered with it. Each view gives a start offset and a span; the model
 * joins them into one window, searches 300 seconds past its end and delivers either a full list or
 * a trickle of what has newly come into reach. Re-reads come from a direct call, a posted
 * notification or grouped file events, and counters on the notification centre show how many took
 * place. Views are added before notifyRangeChanged, since that call makes the first delivery to
 * them.
 */
#include "model/DataModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/TimeZone.h"
#include "headless/ManualRunLoop.h"
#include "model/CalloutQueue.h"
#include "model/Notifications.h"
#include "tests/support/DataModelTestStore.h"

namespace tw {
namespace {

using test::PostCounter;
using test::RecordingView;
using Summaries = std::vector<std::string>;

class DataModelTest : public test::DataModelFixture {
 protected:
  // With watchFiles off, the only file events are those a test passes to watcher() itself, so
  // their timing is exact. The model keeps to the heap so that a test can destroy it midway with
  // reset(). It is given a pointer to defaults_, which belongs to the fixture and therefore
  // outlives a model held in a test body.
  std::unique_ptr<DataModel> makeModel(bool watchFiles = false) {
    return std::make_unique<DataModel>(store_.location(), &defaults_, watchFiles);
  }
};

// The window runs from -60480 to -60480 + 604800 = 544320, and the search goes on to 544620. An
// event counts by its end at the near side and by its start at the far side: "past" ended at
// -60900 and is out, "recent" ended at -59000 and is in, "far" starts before the limit and
// "beyond" starts 180 seconds after it.
TEST_F(DataModelTest, OneDefaultViewIsSuppliedAndTheBufferTricklesForwardEvery295Seconds) {
  store_.event("past.ics", "past", now_ - 61000, now_ - 60900);
  store_.event("recent.ics", "recent", now_ - 60000, now_ - 59000);
  store_.event("far.ics", "far", now_ + 544000, now_ + 544100);
  store_.event("beyond.ics", "beyond", now_ + 544800, now_ + 544900);
  auto model = makeModel();
  RecordingView view(-60480, 604800);
  model->addView(&view);
  model->notifyRangeChanged();

  ASSERT_EQ(view.deliveries.size(), 1u);
  EXPECT_EQ(view.deliveries[0].summaries, (Summaries{"far", "recent"}));
  EXPECT_FALSE(view.deliveries[0].trickle);
  EXPECT_EQ(model->earliestOffsetOfAllDisplays(), -60480);
  EXPECT_EQ(model->latestOffsetOfAllDisplays(), 544320);
  ASSERT_TRUE(model->searchedUntilDate());
  EXPECT_EQ(model->searchedUntilDate()->instant(), now_ + 544620);

  // The 300 seconds of extra search cover the 295 between two refreshes with 5 to spare, so an
  // event is known before it enters a view's range. After 295 seconds the limit stands at 295 +
  // 544620 = 544915, past the start of "beyond" at 544800. The delivery is a trickle and holds
  // that event alone, not the ones handed out before.
  time_.advance(294);
  EXPECT_EQ(view.deliveries.size(), 1u);
  time_.advance(1);
  ASSERT_EQ(view.deliveries.size(), 2u);
  EXPECT_EQ(view.deliveries[1].summaries, Summaries{"beyond"});
  EXPECT_TRUE(view.deliveries[1].trickle);
  EXPECT_EQ(model->searchedUntilDate()->instant(), now_ + 295 + 544620);
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(model.get(), DataModel::kPeriodicUpdate),
            295);
}

// The ends are -100 + 1000 = 900 and -50 + 5000 = 4950, so the joint window is -100 to 4950 and
// the search stops at 5250. "before" ended at -150 and "after" starts at 5300, so both stay out.
// Both views get the same list: "late" at 5200 reaches the first view too, although its own range
// ends at 900. Narrowing the list is left to the receiver.
TEST_F(DataModelTest, TwoViewsAreSearchedFromTheEarliestStartTo300SecondsBeyondTheLatestEnd) {
  store_.event("before.ics", "before", now_ - 200, now_ - 150);
  store_.event("inside.ics", "inside", now_ - 90, now_ - 80);
  store_.event("late.ics", "late", now_ + 5200, now_ + 5210);
  store_.event("after.ics", "after", now_ + 5300, now_ + 5310);
  auto model = makeModel();
  RecordingView first(-100, 1000), second(-50, 5000);
  model->addView(&first);
  model->addView(&second);
  model->notifyRangeChanged();

  EXPECT_EQ(model->earliestOffsetOfAllDisplays(), -100);
  EXPECT_EQ(model->latestOffsetOfAllDisplays(), 4950);
  EXPECT_EQ(model->searchedUntilDate()->instant(), now_ + 5250);
  for (const auto* view : {&first, &second}) {
    ASSERT_EQ(view->deliveries.size(), 1u);
    EXPECT_EQ(view->deliveries[0].summaries, (Summaries{"inside", "late"}));
  }

  // A removed view gets no more deliveries, and the earliest offset shrinks back to that of the
  // view which remains.
  model->removeView(&first);
  model->notifyRangeChanged();
  EXPECT_EQ(first.deliveries.size(), 1u);
  EXPECT_EQ(second.deliveries.size(), 2u);
  EXPECT_EQ(model->earliestOffsetOfAllDisplays(), -50);
}

TEST_F(DataModelTest, OnlyALaterEndWidensTheWindowAndItReReadsTheStore) {
  auto model = makeModel();
  RecordingView view(-100, 1000);
  model->addView(&view);
  model->notifyRangeChanged();
  ASSERT_EQ(view.deliveries.size(), 1u);

  // The new file lies beyond the first search limit of 900 + 300 = 1200. An offset equal to the
  // present end (900) or below it (500) must cause no delivery.
  store_.event("added.ics", "added", now_ + 5000, now_ + 5100);
  model->newLatestOffsetForAView(900);
  model->newLatestOffsetForAView(500);
  EXPECT_EQ(view.deliveries.size(), 1u);

  // The view's own span is raised first, so that the offset passed on, -100 + 10000 = 9900, agrees
  // with what the view reports. The delivery is a full one, and it contains a file written after
  // the first read, which shows that the store was read again.
  view.span = 10000;
  model->newLatestOffsetForAView(9900);
  ASSERT_EQ(view.deliveries.size(), 2u);
  EXPECT_FALSE(view.deliveries[1].trickle);
  EXPECT_EQ(view.deliveries[1].summaries, Summaries{"added"});
  EXPECT_EQ(model->searchedUntilDate()->instant(), now_ + 10200);
}

TEST_F(DataModelTest, EveryReReadPostsDataChangedAndReflectsWhatIsThere) {
  store_.event("one.ics", "one", now_ + 100, now_ + 200);
  auto model = makeModel();
  RecordingView view(-100, 1000);
  model->addView(&view);
  model->notifyRangeChanged();
  // The counter starts after the first delivery, so it counts the later re-reads only, while the
  // view's deliveries include the first: two posts give 2 here and 3 there. Two posts in a row are
  // not merged; grouping applies to file events.
  PostCounter dataChanged(notifications::kDataChanged, &Clock::now);

  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
  EXPECT_EQ(dataChanged.times.size(), 2u);
  ASSERT_EQ(view.deliveries.size(), 3u);
  EXPECT_EQ(view.deliveries[2].summaries, Summaries{"one"});

  // A store that vanishes: the next re-read hands out an empty full list.
  std::filesystem::remove_all(store_.path());
  model->updateCalendars();
  EXPECT_EQ(dataChanged.times.size(), 3u);
  ASSERT_EQ(view.deliveries.size(), 4u);
  EXPECT_TRUE(view.deliveries[3].summaries.empty());
  EXPECT_FALSE(view.deliveries[3].trickle);
}

// Without a view there is no window, so no search limit is set, yet the refresh must keep
// rescheduling itself, or a view added later would get no trickles.
TEST_F(DataModelTest, WithoutViewsNothingIsHandedOutAndThePeriodicRefreshStillRuns) {
  auto model = makeModel();
  model->updateList(true);
  EXPECT_FALSE(model->searchedUntilDate());
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(model.get(), DataModel::kPeriodicUpdate),
            295);
  time_.advance(295);  // the trickle without a window finds nothing and schedules again
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(model.get(), DataModel::kPeriodicUpdate),
            295);

  // The clock now stands at now_ + 295, so "soon" is 5 seconds ahead and well inside the new
  // view's window.
  RecordingView view(-10, 100);
  store_.event("soon.ics", "soon", now_ + 300, now_ + 310);
  model->addView(&view);
  model->notifyRangeChanged();
  ASSERT_EQ(view.deliveries.size(), 1u);
  EXPECT_EQ(view.deliveries[0].summaries, Summaries{"soon"});
}

// Each event puts the update off again. The last one comes at 9 * 0.05 = 0.45 seconds, so the
// single post must fall between 1.45 and 2.45; a delay counted from the first event could fire at
// 1.0, before the burst had been quiet for a second.
TEST_F(DataModelTest, TenFileEventsWithinHalfASecondGiveOneCalendarsUpdate) {
  auto model = makeModel();
  PostCounter updates(notifications::kCalendarsUpdate, &Clock::now);
  FileWatcher watcher;
  for (int i = 0; i < 10; ++i) {
    model->watcher(watcher, FileWatcherEvent::kWritten, store_.path() + "/work/x.ics");
    time_.advance(0.05);
  }
  double last = now_ + 0.45;
  time_.advance(10);
  ASSERT_EQ(updates.times.size(), 1u);
  EXPECT_GE(updates.times[0], last + 1.0);
  EXPECT_LE(updates.times[0], last + 2.0);

  // A later burst gives its own.
  model->watcher(watcher, FileWatcherEvent::kDeleted, store_.path() + "/work/x.ics");
  time_.advance(10);
  EXPECT_EQ(updates.times.size(), 2u);
}

// At 0.3 seconds apart, each change arrives before the grouping delay of at least a second has run
// out. If changes could postpone the update without limit, the whole minute would give one post at
// the end, so at least 11 posts are required.
TEST_F(DataModelTest, AStoreThatNeverStopsChangingIsStillReadAgainEveryFiveSeconds) {
  auto model = makeModel();
  PostCounter updates(notifications::kCalendarsUpdate, &Clock::now);
  FileWatcher watcher;
  // A change every 0.3 seconds for a minute: more often than the grouping delay.
  std::vector<double> changes;
  for (int i = 0; i < 200; ++i) {
    changes.push_back(Clock::now());
    model->watcher(watcher, FileWatcherEvent::kWritten, store_.path() + "/work/x.ics");
    time_.advance(0.3);
  }
  time_.advance(10);
  // No change waits more than five seconds for the re-read that takes it in.
  ASSERT_GE(updates.times.size(), 11u);
  // "next" is the oldest change that no update has taken in yet. Each update is measured against
  // that one, which has waited longest, and then covers every change up to its own time. The small
  // allowance absorbs rounding from adding 0.3 many times.
  std::size_t next = 0;
  for (double at : updates.times) {
    if (next >= changes.size()) break;
    EXPECT_LE(at - changes[next], 5.0 + 1e-6) << changes[next];
    while (next < changes.size() && changes[next] <= at) ++next;
  }
  EXPECT_GE(updates.times.back(), changes.back()) << "the last change is read as well";
}

TEST_F(DataModelTest, TeardownLeavesNothingPending) {
  auto model = makeModel();
  PostCounter updates(notifications::kCalendarsUpdate, &Clock::now);
  RecordingView view(-100, 1000);
  model->addView(&view);
  model->notifyRangeChanged();
  FileWatcher watcher;
  model->watcher(watcher, FileWatcherEvent::kWritten, store_.path());
  // At this point both the periodic refresh and a grouped file update are waiting. Destroying the
  // model must cancel them, as a callout that fired later would reach a dead object. The 600
  // seconds that follow span two refresh periods.
  model.reset();
  EXPECT_EQ(CalloutQueue::pendingCount(), 0u);
  time_.advance(600);
  EXPECT_TRUE(updates.times.empty());
  EXPECT_EQ(view.deliveries.size(), 1u);
}

TEST_F(DataModelTest, AFileWrittenTwoLevelsDeepLeadsToOneReRead) {
  store_.event("one.ics", "one", now_ + 100, now_ + 200);
  auto model = makeModel(true);
  RecordingView view(-100, 1000);
  model->addView(&view);
  model->notifyRangeChanged();
  PostCounter updates(notifications::kCalendarsUpdate, &Clock::now);

  store_.event("sub/two.ics", "two", now_ + 300, now_ + 400);
  // Let the watcher's thread hand its events over (real time; the virtual clock stands still).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The periodic refresh is 295 seconds off, so a fire date within one second means that the file
  // event has arrived and its grouping timer is set. Only runDue is called here: moving the clock
  // could fire that timer before the remaining events are in. The real-time deadline keeps a lost
  // event from hanging the test.
  while (time_.loop().nextFireDate() > now_ + 1.0 && std::chrono::steady_clock::now() < deadline) {
    time_.loop().runDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One write can give several events, for the new folder as well as the file. The pause lets the
  // late ones join the same group, so that advancing the clock yields a single update.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  time_.loop().runDue();
  time_.advance(5);
  ASSERT_EQ(updates.times.size(), 1u);
  ASSERT_EQ(view.deliveries.size(), 2u);
  EXPECT_EQ(view.deliveries[1].summaries, (Summaries{"one", "two"}));
}

TEST_F(DataModelTest, AFloodOfFileEventsEndsInOneReRead) {
  auto model = makeModel(true);
  RecordingView view(-100, 1000);
  model->addView(&view);
  model->notifyRangeChanged();
  PostCounter updates(notifications::kCalendarsUpdate, &Clock::now);

  // A sync writing 3000 files over 0.3 seconds, while the main loop runs.
  for (int i = 0; i < 3000; ++i) {
    store_.event("flood/" + std::to_string(i) + ".ics", "e" + std::to_string(i), now_ + 100,
                 now_ + 200);
    // Every hundredth file moves the clock by 0.01, which makes 30 steps and 0.3 seconds in all.
    // That is shorter than the grouping delay, so no update can fire halfway through the flood.
    if (i % 100 == 99) time_.advance(0.01);
  }
  // Events still on their way from the watcher's thread are collected for 300 milliseconds of real
  // time before the clock moves. The single re-read then has to find all 3000 files.
  auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < quiet) {
    time_.loop().runDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  time_.advance(5);
  EXPECT_EQ(updates.times.size(), 1u);
  ASSERT_EQ(view.deliveries.size(), 2u);
  EXPECT_EQ(view.deliveries[1].summaries.size(), 3000u);
}

}  // namespace
}  // namespace tw
