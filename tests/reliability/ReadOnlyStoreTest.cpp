/*
 * Checks that reading calendar stores and contacts changes nothing on disk, using a copy of the
 * fixtures. Two witnesses cover the copied tree: snapshot compares contents and modification times
 * before and after, and WriteWatch counts events in between, so a change that is later undone
 * still shows. Both have to start after the copying, which would otherwise count as a change. The
 * store code runs in this process first, then list --follow runs over the same folders.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "base/CalendarDate.h"
#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "calendar/CalendarStore.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Contents and modification time of every file below a folder.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(
    const std::string& root) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Folders are left out, but a file added or removed still changes the set of keys.
    if (!entry.is_regular_file()) continue;
    files[entry.path().string()] = {test::readText(entry.path().string()), entry.last_write_time()};
  }
  return files;
}

// Watches a tree for anything that writes: a file opened for writing and closed, a new,
// removed, renamed or changed entry.
class WriteWatch {
 public:
  explicit WriteWatch(const std::string& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Opening, reading and closing without a write are not in the mask, so plain readers raise no
    // events.
    const uint32_t mask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                          IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;
    inotify_add_watch(fd_, root.c_str(), mask);
    // inotify does not descend into subfolders, so each existing folder needs its own watch. A
    // folder made later shows up as a creation in its parent.
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_directory()) inotify_add_watch(fd_, entry.path().c_str(), mask);
  }
  ~WriteWatch() { close(fd_); }
  int events() const {
    char buffer[65536];
    int count = 0;
    ssize_t n;
    // The descriptor does not block, so read fails once the queue is empty and the loop ends. This
    // drains the queue: a second call counts only newer events.
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        ++count;
        // Records vary in length: a fixed header, then len bytes that hold the name and its
        // padding.
        p += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  }

 private:
  int fd_;
};

TEST(ReadOnlyStore, ReaderQueriesAndFollowChangeNothing) {
  test::TempDir dir, elsewhere;
  fs::copy(test::fixture("stores"), dir.file("stores"), fs::copy_options::recursive);
  fs::copy(test::fixture("vcards"), dir.file("vcards"), fs::copy_options::recursive);
  const std::string root = dir.path();
  auto before = snapshot(root);
  ASSERT_FALSE(before.empty());
  WriteWatch watch(root);

  // Every file the store code reads goes through FileSystem::readFile.
  std::set<std::string> read;
  FileSystem::setReadObserver([&](const std::string& path) { read.insert(path); });
  DefaultsStore defaults;
  for (const auto& entry : fs::directory_iterator(dir.file("stores"))) {
    if (!entry.is_directory()) continue;
    StoreLocation location;
    location.layout = StoreLocation::layoutOfFolder(entry.path().string());
    location.storePath = entry.path().string();
    location.addressBookPath = dir.file("vcards");
    CalendarStore parser(location, &defaults);
    parser.readPropertyList();
    CalendarDate now = CalendarDate::fromFields(2026, 1, 5, 12, 0, 0, TimeZone::utc());
    // The window runs from 4 January to 12 January 2026, both at 12:00 UTC.
    parser.getEventsBetween(now.addingDays(-1), now.addingDays(7));
    parser.getTodos();
    parser.getSpecialEvents();
  }
  // The observer refers to the local set, so it must be removed before that set goes out of scope.
  FileSystem::setReadObserver(nullptr);
  std::size_t icsRead = 0;
  for (const auto& path : read) icsRead += path.ends_with(".ics");
  // Without this the test would also pass if no calendar file had been read at all.
  EXPECT_GT(icsRead, 0u);

  // The live agenda over the same tree for a while.
  for (const auto& entry : fs::directory_iterator(dir.file("stores"))) {
    if (!entry.is_directory()) continue;
    // The home folder lies in the other temporary folder, so files the program keeps for itself do
    // not count as writes to the store.
    test::CliProcess follow(
        {"list", "--follow", "--store", entry.path().string(), "--contacts", dir.file("vcards")},
        elsewhere.file("home"));
    // The condition never holds, so this simply lets the program run for 1.5 seconds.
    follow.readUntil([](const std::string&) { return false; }, std::chrono::milliseconds(1500));
    auto result = follow.stop(SIGTERM);
    EXPECT_EQ(result.status, 0) << "list --follow did not end cleanly on SIGTERM: " << result.err;
  }

  EXPECT_EQ(watch.events(), 0) << "something was written below the store";
  EXPECT_TRUE(snapshot(root) == before);
}

}  // namespace
}  // namespace tw
