#include "services/FileWatcher.h"
#include "services/FileWatcherDelegate.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/RunLoop.h"

namespace tw {

namespace {

// Every change inside a watched folder: entries made, removed, written, renamed or retouched,
// and the folder's own deletion or move.
constexpr std::uint32_t kTreeMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                    IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                    IN_MOVE_SELF;
// A folder above a watched one: only the coming and going of names matters there.
constexpr std::uint32_t kParentMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// A folder holding a watched file: the file's writes and attribute changes matter too.
constexpr std::uint32_t kFileMask = IN_CLOSE_WRITE | IN_ATTRIB;

// Deep enough for any calendar store; a bound against pathological trees.
constexpr int kMaxDepth = 64;
// Records read from the kernel before a batch is handed over, so a flood is delivered in parts.
constexpr int kMaxReadsPerBatch = 16;

std::string_view kindFor(std::uint32_t mask) {
  if (mask & (IN_DELETE | IN_DELETE_SELF)) return FileWatcherEvent::kDeleted;
  if (mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF)) return FileWatcherEvent::kRenamed;
  if (mask & IN_ATTRIB) return FileWatcherEvent::kAttributesChanged;
  return FileWatcherEvent::kWritten;
}

std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos || path == "/") return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// What the watcher thread and the calls it hands to the main loop share. The main loop may run a
// handed-off call after the watcher has stopped (or is gone): it then finds no owner and does
// nothing.
struct FileWatcher::Shared {
  std::mutex mutex;
  std::condition_variable handled;
  FileWatcher* owner = nullptr;
  FileWatcherDelegate* delegate = nullptr;
  bool stopping = false;
};

FileWatcher::FileWatcher() = default;

FileWatcher::~FileWatcher() {
  stop();
}

void FileWatcher::setDelegate(FileWatcherDelegate* delegate) {
  std::shared_ptr<Shared> shared;
  {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
    shared = shared_;
  }
  if (shared) {
    std::lock_guard lock(shared->mutex);
    if (!shared->stopping) shared->delegate = delegate;
  }
}

void FileWatcher::watchPath(const std::string& path) {
  if (path.empty()) return;
  std::lock_guard lock(mutex_);
  roots_.push_back({FileSystem::normalisedPath(path), false});
  if (running_) {
    rebuildRequested_ = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
  }
}

bool FileWatcher::start() {
  std::lock_guard lock(mutex_);
  if (running_) return true;
  inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd_ < 0) {
    NSLog(std::string("Unable to watch the calendar files: ") + std::strerror(errno));
    return false;
  }
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) {
    NSLog(std::string("Unable to watch the calendar files: ") + std::strerror(errno));
    ::close(inotifyFd_);
    inotifyFd_ = -1;
    return false;
  }
  rebuildLocked(nullptr);
  loop_ = &RunLoop::Global();
  shared_ = std::make_shared<Shared>();
  shared_->owner = this;
  shared_->delegate = delegate_;
  running_ = true;
  try {
    thread_ = std::thread([this] { threadMain(); });
  } catch (const std::exception& error) {
    NSLog(std::string("Unable to watch the calendar files: ") + error.what());
    running_ = false;
    ::close(inotifyFd_);
    ::close(wakeFd_);
    inotifyFd_ = wakeFd_ = -1;
    entries_.clear();
    shared_.reset();
    return false;
  }
  return true;
}

void FileWatcher::stop() {
  std::shared_ptr<Shared> shared;
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
    shared = shared_;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
  }
  {
    std::lock_guard lock(shared->mutex);
    shared->stopping = true;
    shared->owner = nullptr;
    shared->delegate = nullptr;
  }
  shared->handled.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  ::close(inotifyFd_);
  ::close(wakeFd_);
  inotifyFd_ = wakeFd_ = -1;
  entries_.clear();
  shared_.reset();
}

bool FileWatcher::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::vector<std::string> FileWatcher::watchedFolders() const {
  std::lock_guard lock(mutex_);
  std::set<std::string> folders;
  for (const auto& [wd, entry] : entries_)
    if (entry.tree) folders.insert(entry.path);
  return {folders.begin(), folders.end()};
}

void FileWatcher::threadMain() {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      NSLog(std::string("The file watcher stopped: ") + std::strerror(errno));
      return;
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] auto got = ::read(wakeFd_, &count, sizeof count);
    }
    std::vector<Event> events;
    {
      std::lock_guard lock(mutex_);
      if (!running_) return;
      bool rebuild = std::exchange(rebuildRequested_, false);
      if (fds[0].revents & POLLIN) {
        for (int reads = 0; reads < kMaxReadsPerBatch; ++reads) {
          ssize_t length = ::read(inotifyFd_, buffer.data(), buffer.size());
          if (length <= 0) break;
          processLocked(buffer.data(), static_cast<std::size_t>(length), events, rebuild);
        }
      }
      if (rebuild) rebuildLocked(&events);
    }
    if (!events.empty() && !deliver(std::move(events))) return;
  }
}

void FileWatcher::processLocked(const char* buffer, std::size_t length, std::vector<Event>& events,
                                bool& rebuild) {
  std::set<std::pair<std::string_view, std::string>> seen;
  for (const auto& event : events) seen.emplace(event.kind, event.path);
  auto add = [&](std::string_view kind, std::string path) {
    if (seen.emplace(kind, path).second) events.push_back({kind, std::move(path)});
  };

  std::size_t offset = 0;
  while (offset + sizeof(inotify_event) <= length) {
    inotify_event record;
    std::memcpy(&record, buffer + offset, sizeof record);
    const char* nameStart = buffer + offset + sizeof(inotify_event);
    offset += sizeof(inotify_event) + record.len;
    if (offset > length) break;
    std::string name(nameStart, ::strnlen(nameStart, record.len));

    if (record.mask & IN_Q_OVERFLOW) {
      rebuild = true;
      add(FileWatcherEvent::kOverflow, {});
      continue;
    }
    auto found = entries_.find(record.wd);
    if (found == entries_.end()) continue;
    if (record.mask & IN_IGNORED) {  // the folder is gone, or its watch was dropped
      entries_.erase(found);
      continue;
    }
    Entry& entry = found->second;
    std::string path = name.empty() ? entry.path : FileSystem::join(entry.path, name);
    bool counts = entry.tree;
    if (!name.empty() && entry.awaited.count(name)) {
      counts = true;  // a watched folder or file (or one on the way to it) came or went
      if (!(record.mask & kFileMask)) rebuild = true;  // a watched file written: nothing moved
    }
    if (name.empty() && !entry.awaited.empty() && (record.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
      counts = true;  // the folder above a watched one went away
      rebuild = true;
    }
    if (!counts) continue;
    if (entry.tree) {
      bool folder = record.mask & IN_ISDIR;
      if (folder && !name.empty() && (record.mask & (IN_CREATE | IN_MOVED_TO)))
        addTreeLocked(path, 0);
      // A folder moved away keeps its watch but not its path: set the watches up afresh.
      if ((folder && (record.mask & IN_MOVED_FROM)) || (record.mask & IN_MOVE_SELF)) rebuild = true;
    }
    add(kindFor(record.mask), path);
  }
}

void FileWatcher::rebuildLocked(std::vector<Event>* events) {
  for (const auto& [wd, entry] : entries_) inotify_rm_watch(inotifyFd_, wd);
  entries_.clear();
  for (auto& root : roots_) {
    bool wasPresent = std::exchange(root.present, addRootLocked(root.path));
    // A store that has just appeared counts as a change of the store.
    if (root.present && !wasPresent && events)
      events->push_back({FileWatcherEvent::kWritten, root.path});
  }
}

bool FileWatcher::addRootLocked(const std::string& root) {
  // Watch the nearest existing folder above for the next name on the way to the root. Should
  // that name appear before its watch is in place, start again one level further down.
  for (int attempt = 0; attempt < kMaxDepth; ++attempt) {
    bool present = FileSystem::isDirectory(root);
    if (present) addTreeLocked(root, 0);
    std::string child = root;
    std::string parent = parentOf(child);
    while (!parent.empty() && !FileSystem::isDirectory(parent)) {
      child = parent;
      parent = parentOf(parent);
    }
    if (!parent.empty()) {
      // A watched file (one calendar file) counts when it is written in place too.
      bool file = child == root && !present && FileSystem::exists(root);
      int wd = addWatchLocked(parent, file ? kParentMask | kFileMask : kParentMask);
      if (wd >= 0) entries_[wd].awaited.insert(nameOf(child));
    }
    if (present || parent.empty() || !FileSystem::isDirectory(child)) return present;
  }
  return false;
}

void FileWatcher::addTreeLocked(const std::string& path, int depth) {
  // Folders of proc, sys or dev are never read, so they are not watched either.
  if (depth > kMaxDepth || !FileSystem::pseudoFileSystem(path).empty()) return;
  int wd = addWatchLocked(path, kTreeMask);
  if (wd < 0) return;
  Entry& entry = entries_[wd];
  if (entry.tree) return;  // already watched (a link back up the tree, or a second path)
  entry.tree = true;
  for (const auto& name : FileSystem::listDirectory(path)) {
    std::string child = FileSystem::join(path, name);
    if (FileSystem::isDirectory(child)) addTreeLocked(child, depth + 1);
  }
}

int FileWatcher::addWatchLocked(const std::string& path, unsigned mask) {
  int wd = inotify_add_watch(inotifyFd_, path.c_str(), mask | IN_MASK_ADD | IN_ONLYDIR);
  if (wd < 0) {
    if (errno == ENOSPC && !reportedWatchLimit_) {
      reportedWatchLimit_ = true;
      NSLog(
          "Unable to watch every calendar folder: the limit of inotify watches is reached "
          "(fs.inotify.max_user_watches)");
    }
    return -1;
  }
  Entry& entry = entries_[wd];
  if (entry.path.empty()) entry.path = path;
  return wd;
}

bool FileWatcher::deliver(std::vector<Event> events) {
  struct Batch {
    std::vector<Event> events;
    bool done = false;  // guarded by Shared::mutex
  };
  std::shared_ptr<Shared> shared;
  {
    std::lock_guard lock(mutex_);
    shared = shared_;
  }
  auto batch = std::make_shared<Batch>();
  batch->events = std::move(events);
  bool queued = loop_->performOnMainThread(
      [shared, batch] {
        for (const auto& event : batch->events) {
          FileWatcher* owner;
          FileWatcherDelegate* delegate;
          {
            std::lock_guard lock(shared->mutex);
            if (shared->stopping) break;
            owner = shared->owner;
            delegate = shared->delegate;
          }
          if (owner && delegate) delegate->watcher(*owner, event.kind, event.path);
        }
        {
          std::lock_guard lock(shared->mutex);
          batch->done = true;
        }
        shared->handled.notify_all();
      },
      false);
  if (!queued) return false;  // the main loop is shutting down
  std::unique_lock lock(shared->mutex);
  shared->handled.wait(lock, [&] { return batch->done || shared->stopping; });
  return !shared->stopping;
}

}  // namespace tw
