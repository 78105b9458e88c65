// FileWatcherDelegate: receives a file watcher's events on the main thread.
#pragma once

#include <string>
#include <string_view>

namespace tw {

class FileWatcher;

// Receives the watcher's events on the main thread.
class FileWatcherDelegate {
 public:
  virtual ~FileWatcherDelegate() = default;
  // watcher:receivedNotification:forPath: — one call per event (kind, full path of the entry).
  virtual void watcher(FileWatcher& watcher, std::string_view notification,
                       const std::string& path) = 0;
};

}  // namespace tw
