// FileWatcher: reports changes below watched folders (inotify on a thread of its own) on the main
// loop.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tw {

class FileWatcherDelegate;
class RunLoop;

// The kinds of event a watcher reports (the receiver may ignore which one arrived).
namespace FileWatcherEvent {
inline constexpr std::string_view kDeleted = "FileWatcherDeleted";
inline constexpr std::string_view kWritten = "FileWatcherWritten";
inline constexpr std::string_view kAttributesChanged = "FileWatcherAttributesChanged";
inline constexpr std::string_view kRenamed = "FileWatcherRenamed";
// The kernel's queue overflowed: anything may have changed; the watches were set up again.
inline constexpr std::string_view kOverflow = "FileWatcherOverflow";
}  // namespace FileWatcherEvent

// Each watched path is a folder tree: the folder and every folder below it (watches follow new
// and removed folders), plus the folder above it for the folder's own name, so a folder that is
// deleted and made again, or that does not exist yet, is watched once it exists. A queue overflow
// counts as a change and sets every watch up again.
//
// The waiting runs on a thread of its own; every batch of events read from the kernel is handed
// to the main loop (RunLoop::Global() at start) and the thread waits until the delegate has
// handled it, or until stop() releases it. stop() never waits for the main loop, so it is safe at
// shutdown and from a signal-driven quit.
class FileWatcher {
 public:
  FileWatcher();
  ~FileWatcher();  // stop()
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Not owned; called on the main thread only. May be changed while running.
  void setDelegate(FileWatcherDelegate* delegate);

  // Adds a folder tree to watch (before or after start). An empty path is ignored.
  void watchPath(const std::string& path);

  // Sets the watches up and starts the thread; false when inotify is not available (nothing is
  // then reported, and the program runs on without live updates).
  bool start();
  // Ends the thread and drops every watch; events not yet handled are discarded. Idempotent.
  void stop();
  bool isRunning() const;

  // The folders watched as parts of a tree, in byte order (tests and diagnostics).
  std::vector<std::string> watchedFolders() const;

  struct Shared;

 private:
  struct Event {
    std::string_view kind;
    std::string path;
  };
  struct Entry {
    std::string path;
    bool tree = false;              // part of a watched tree: every event counts
    std::set<std::string> awaited;  // names this folder is watched for (roots or their parents)
  };

  void threadMain();
  struct Root {
    std::string path;
    bool present = false;
  };
  // Drops every watch and sets them up again; roots that have appeared are added to the events.
  void rebuildLocked(std::vector<Event>* events);
  // Answers whether the root exists (and is now watched).
  bool addRootLocked(const std::string& root);
  void addTreeLocked(const std::string& path, int depth);
  int addWatchLocked(const std::string& path, unsigned mask);
  // Turns the kernel's records into events, updating the watches as folders come and go.
  void processLocked(const char* buffer, std::size_t length, std::vector<Event>& events,
                     bool& rebuild);
  bool deliver(std::vector<Event> events);

  mutable std::mutex mutex_;  // guards everything below but the descriptors
  std::vector<Root> roots_;
  std::map<int, Entry> entries_;  // by watch descriptor

  int inotifyFd_ = -1;
  int wakeFd_ = -1;
  bool running_ = false;
  bool rebuildRequested_ = false;
  bool reportedWatchLimit_ = false;
  FileWatcherDelegate* delegate_ = nullptr;
  std::thread thread_;
  RunLoop* loop_ = nullptr;
  std::shared_ptr<Shared> shared_;
};

}  // namespace tw
