// FolderWalk: a depth-first walk of a folder tree that follows links and meets each real file once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/FileSystem.h"

namespace tw {

// Entries come in byte order of their names, a folder before its contents. Symbolic links are
// followed, but every real folder and file (by device and inode) is met once per FolderWalk
// object, however many links lead to it, so a link to an ancestor makes no loop. Missing
// entries (dangling links) and special files (FIFOs, sockets, devices) are skipped, and so is
// every folder on a pseudo file system (proc, sys, dev, ...), with a log line naming it.
class FolderWalk {
 public:
  struct Entry {
    std::string path;
    std::string name;
    FileInfo info;
    int depth = 0;  // 0 for the entries of the walked folder itself
    // False for a regular file that was not looked up (see setFilesLookedUp): info holds its type
    // only, and the walk has not marked it as met.
    bool lookedUp = true;
  };
  // Answers whether to descend into the entry (asked for folders; ignored for files).
  using Visitor = std::function<bool(const Entry& entry)>;

  // Walks everything below folder (the folder itself counts as met). The visitor may start
  // further walks on the same object; they share what has been met.
  void walk(const std::string& folder, const Visitor& visitor);
  // Marks a file or folder as met; false when it was met before or is missing.
  bool visit(const FileInfo& info);
  // Whether a file or folder of that device and inode has been met.
  bool met(std::uint64_t device, std::uint64_t inode) const {
    return visited_.count({device, inode}) != 0;
  }
  // False, with a log line, for a folder on a pseudo file system (see
  // FileSystem::pseudoFileSystem), which is not to be read.
  static bool holdsFiles(const std::string& folder);
  // The threads that look up a big folder's entries and list folders ahead (0: WorkerPool's
  // default).
  void setThreads(unsigned threads) { threads_ = threads; }
  // Lists the trees below the folders ahead of the walks, level by level, the folders of a level
  // side by side on the pool; a walk on this object then takes a folder's listing from here
  // instead of listing it when it gets there (once: a second visit lists again). What is listed
  // follows the walk's rules (links followed, each real folder once, none on a pseudo file
  // system), so a walk meets what it would have met listing as it goes; it still decides
  // itself what to enter.
  void listAhead(const std::vector<std::string>& folders);
  // Forgets the listings no walk took.
  void dropListedAhead() {
    listed_.clear();
    entriesListedAhead_ = 0;
  }
  // How many entries the listings ahead held (what a walk of them can meet at most).
  std::size_t entriesListedAhead() const { return entriesListedAhead_; }
  // Off: the regular files that the folders' listings name as such are handed over without a
  // look-up of their own (one look-up a file fewer for a reader that opens each file anyway and
  // learns from the open file what it is); the reader then tells a file met twice (through a
  // link, or a second hard link) by the open file's device and inode. Folders, links and names
  // of an unknown type are still looked up and met once. On by default.
  void setFilesLookedUp(bool lookedUp) { filesLookedUp_ = lookedUp; }

 private:
  struct FileIdHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& id) const {
      return std::hash<std::uint64_t>()(id.second * 0x9E3779B97F4A7C15ull ^ id.first);
    }
  };
  // The folder's listing: the one listed ahead, or a fresh one.
  std::vector<DirectoryEntry> listing(const std::string& path);

  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, FileIdHash> visited_;
  std::unordered_map<std::string, std::vector<DirectoryEntry>> listed_;
  std::size_t entriesListedAhead_ = 0;
  unsigned threads_ = 0;
  bool filesLookedUp_ = true;
};

}  // namespace tw
