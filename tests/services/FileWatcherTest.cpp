/*
 * Watches real temporary folders and checks which changes reach the delegate. The watcher notices
 * changes on a thread of its own and hands them to the main loop, so a test sees nothing until it
 * runs that loop; runUntil() does so again and again until a condition holds. Paths and the
 * delegate are set before start(). Several tests wait for a folder's own event before they write
 * into it, because the watch on a new folder is set up only after the folder is noticed.
 */
#include "headless/VirtualTime.h"
#include "services/FileWatcher.h"
#include "services/FileWatcherDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Needs no lock: the hand-offs call it on the thread that runs the main loop, which is also the
// thread that reads the events.
struct RecordingDelegate : FileWatcherDelegate {
  std::vector<std::pair<std::string, std::string>> events;  // kind, path
  void watcher(FileWatcher&, std::string_view kind, const std::string& path) override {
    events.emplace_back(std::string(kind), path);
  }
  bool sawPath(const std::string& path) const {
    for (const auto& [kind, seen] : events)
      if (seen == path) return true;
    return false;
  }
  bool sawKind(std::string_view kind) const {
    for (const auto& [seen, path] : events)
      if (seen == kind) return true;
    return false;
  }
};

// Member order matters. The store path is built from the temporary folder, and the watcher,
// declared last, is destroyed first, while its delegate and the folder still exist.
class FileWatcherTest : public ::testing::Test {
 protected:
  // Runs the hand-offs on this (the main) thread until the condition holds, for at most 5 s.
  bool runUntil(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      // Runs the loop before testing the condition, so events that were already waiting count in
      // the first round.
      time_.loop().runDue();
      if (condition()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // The store need not exist yet. A failed assertion here returns only from this helper; the
  // calling test goes on and fails later.
  void start(std::initializer_list<std::string> paths) {
    watcher_.setDelegate(&delegate_);
    for (const auto& path : paths) watcher_.watchPath(path);
    ASSERT_TRUE(watcher_.start());
  }
  // Makes the file or empties and rewrites it, so a repeated call is a new change. The temporary
  // stream closes the file at the end of the statement.
  void touch(const std::string& path) { std::ofstream(path) << "BEGIN:VCALENDAR\n"; }

  VirtualTime time_;
  test::TempDir dir_;
  std::string store_ = dir_.file("store");
  RecordingDelegate delegate_;
  FileWatcher watcher_;
};

TEST_F(FileWatcherTest, ReportsAFileWrittenTwoLevelsDeep) {
  fs::create_directories(store_ + "/account/work.calendar");
  start({store_});
  std::string file = store_ + "/account/work.calendar/event.ics";
  touch(file);
  EXPECT_TRUE(runUntil([&] { return delegate_.sawPath(file); }));
}

TEST_F(FileWatcherTest, WatchesAFolderMadeWhileRunning) {
  fs::create_directories(store_);
  start({store_});
  fs::create_directories(store_ + "/new");
  ASSERT_TRUE(runUntil([&] { return delegate_.sawPath(store_ + "/new"); }));
  std::string file = store_ + "/new/event.ics";
  touch(file);
  EXPECT_TRUE(runUntil([&] { return delegate_.sawPath(file); }));
  // The new folder joins the list next to the store itself, and each appears once.
  EXPECT_EQ(watcher_.watchedFolders(), (std::vector<std::string>{store_, store_ + "/new"}));
}

TEST_F(FileWatcherTest, FollowsAFolderRenamedInsideTheStore) {
  fs::create_directories(store_ + "/old");
  start({store_});
  fs::rename(store_ + "/old", store_ + "/renamed");
  ASSERT_TRUE(runUntil([&] { return delegate_.sawPath(store_ + "/renamed"); }));
  std::string file = store_ + "/renamed/event.ics";
  touch(file);
  EXPECT_TRUE(runUntil([&] { return delegate_.sawPath(file); }));
  // The watch has to follow the folder to its new name; a path still built from the old name would
  // show up here.
  EXPECT_FALSE(delegate_.sawPath(store_ + "/old/event.ics"));
}

TEST_F(FileWatcherTest, WatchesAStoreDeletedAndMadeAgain) {
  fs::create_directories(store_ + "/a");
  start({store_});
  fs::remove_all(store_);
  ASSERT_TRUE(runUntil([&] { return delegate_.sawPath(store_); }));
  fs::create_directories(store_ + "/a");
  // Forgets the deletion's event for the same path, which would otherwise satisfy the next wait
  // before the new store was noticed.
  delegate_.events.clear();
  ASSERT_TRUE(runUntil([&] { return delegate_.sawPath(store_); }));
  // The folder made with the store may predate its watch; a file written now is seen.
  ASSERT_TRUE(runUntil([&] {
    touch(store_ + "/a/event.ics");
    return delegate_.sawPath(store_ + "/a/event.ics");
  }));
}

TEST_F(FileWatcherTest, WatchesAStoreThatAppearsLater) {
  // Neither the store nor its two parents exist, so the watcher must start with nothing to watch
  // and still notice the store once the whole chain is made.
  std::string store = dir_.file("not/yet/store");
  start({store});
  EXPECT_TRUE(watcher_.watchedFolders().empty());
  fs::create_directories(store);
  ASSERT_TRUE(runUntil([&] { return delegate_.sawPath(store); }));
  std::string file = store + "/event.ics";
  touch(file);
  EXPECT_TRUE(runUntil([&] { return delegate_.sawPath(file); }));
}

TEST_F(FileWatcherTest, WatchesSeveralFoldersAndIgnoresTheirNeighbours) {
  std::string contacts = dir_.file("contacts");
  fs::create_directories(store_);
  fs::create_directories(contacts);
  start({store_, contacts});
  // Written before the watched file, so that a wrongly reported neighbour would have had its
  // chance by the time the later event arrives.
  touch(dir_.file("unrelated.txt"));
  touch(contacts + "/friend.vcf");
  ASSERT_TRUE(runUntil([&] { return delegate_.sawPath(contacts + "/friend.vcf"); }));
  EXPECT_FALSE(delegate_.sawPath(dir_.file("unrelated.txt")));
}

TEST_F(FileWatcherTest, StopReleasesAThreadWaitingForTheMainLoop) {
  fs::create_directories(store_);
  auto* watcher = new FileWatcher;  // left behind if stop() hangs, so the test can fail
  watcher->setDelegate(&delegate_);
  watcher->watchPath(store_);
  ASSERT_TRUE(watcher->start());
  touch(store_ + "/event.ics");
  std::this_thread::sleep_for(200ms);  // the thread now waits for a hand-off nobody runs
  // Shared with the detached thread, which may outlive this test if stop() hangs; a local flag
  // would then be gone when the thread writes to it.
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  std::thread([watcher, stopped] {
    watcher->stop();
    *stopped = true;
  }).detach();
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!*stopped && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(*stopped) << "stop() did not return";
  time_.loop().runDue();  // the stale hand-off runs now and must not reach the delegate
  EXPECT_TRUE(delegate_.events.empty());
  delete watcher;
}

TEST_F(FileWatcherTest, AnOverflowCountsAsAChangeAndSetsTheWatchesUpAgain) {
  // Stays 0 when the file cannot be read, and the test is then skipped, as it is for a limit so
  // high that filling the queue would take too many files.
  long limit = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
  if (limit <= 0 || limit > 100000) GTEST_SKIP() << "queue limit " << limit;
  fs::create_directories(store_ + "/sub");
  start({store_});
  touch(store_ + "/first.ics");
  std::this_thread::sleep_for(200ms);  // the first batch waits for the main loop: the queue fills
  // Makes more files than the queue holds: a limit of 16384 gives 16484 files, and each one adds
  // at least one event while nobody empties the queue.
  for (long i = 0; i < limit + 100; ++i) std::ofstream(store_ + "/sub/f" + std::to_string(i));
  ASSERT_TRUE(runUntil([&] { return delegate_.sawKind(FileWatcherEvent::kOverflow); }));
  // Written in the subfolder, to show that watches below the store are working again and not just
  // the one on the store itself.
  std::string file = store_ + "/sub/after.ics";
  touch(file);
  EXPECT_TRUE(runUntil([&] { return delegate_.sawPath(file); }));
}

}  // namespace
}  // namespace tw
