// FileSystem: the one way Tidewell reads files and folders; it never opens anything for writing
// except through DefaultsStore and the files it is told to write.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct FileInfo {
  enum class Type { Missing, Regular, Directory, Other };
  Type type = Type::Missing;
  std::uint64_t device = 0, inode = 0;
  std::uint64_t size = 0;
  double modified = 0;  // seconds since 1970
  // The times of the last change to the content and to the file's inode (a write, a rename, a
  // change of mode), in nanoseconds since 1970.
  std::int64_t modifiedNanoseconds = 0, changedNanoseconds = 0;
};

struct DirectoryEntry {
  std::string name;
  FileInfo info;  // of what the name leads to, symbolic links followed
  // False for a regular file known from the folder's listing alone (see readDirectory): info
  // holds its type, not its device, inode, size or times.
  bool lookedUp = true;
};

struct FileSystem {
  // Follows symbolic links.
  static FileInfo info(const std::string& path);
  static bool isDirectory(const std::string& path) {
    return info(path).type == FileInfo::Type::Directory;
  }
  static bool exists(const std::string& path) { return info(path).type != FileInfo::Type::Missing; }
  // The whole content of a regular file (opened read-only, non-blocking, so a FIFO never
  // blocks), or none for anything else or on error. Files above maxBytes give none. With opened,
  // also what was opened, from the open file's own status (no second look-up of the path):
  // type Missing when nothing could be opened.
  static std::optional<std::string> readFile(const std::string& path,
                                             std::uint64_t maxBytes = 1ull << 31,
                                             FileInfo* opened = nullptr);
  // Names in a folder (no "." and ".."), in byte order; empty on error.
  static std::vector<std::string> listDirectory(const std::string& path);
  // The same names with what each leads to, looked up relative to the open folder (no walk of
  // the whole path per name); a name that leads nowhere has type Missing. The lookups of a big
  // folder run on up to threads threads (0: WorkerPool's default). Without lookUpRegularFiles,
  // a name the listing itself gives as a regular file is not looked up (lookedUp false): whoever
  // opens it learns the rest from the open file. Folders, links and names of an unknown type
  // are always looked up.
  static std::vector<DirectoryEntry> readDirectory(const std::string& path, unsigned threads = 0,
                                                   bool lookUpRegularFiles = true);
  // The kind of pseudo file system the folder is on ("proc", "sysfs", "devtmpfs", ...), whose
  // entries are the kernel's state and devices, not files: "" for a file system that holds
  // files (and for a path that is missing). Decided by the file system's type; the file system
  // mounted at /dev counts as "devtmpfs" whatever its type says (it is often a tmpfs).
  static std::string pseudoFileSystem(const std::string& folder);
  // Why a folder cannot be listed (the system's words, such as "Permission denied"); "" when
  // it can.
  static std::string listError(const std::string& path);
  // Why a file cannot be opened for reading (the system's words); "" when it can.
  static std::string openError(const std::string& path);
  static std::string join(std::string_view folder, std::string_view name);
  // The absolute, lexically normal form of a path, without a trailing slash: how the file
  // watcher reports paths, and how a store reading records its folders to match them.
  static std::string normalisedPath(const std::string& path);
  static std::string homeFolder();
  // Expands a leading "~/" to the home folder.
  static std::string expandTilde(std::string_view path);

  // Tests: observes every file read (the path); to assert that nothing is opened for writing
  // the store code has no other way in.
  using ReadObserver = std::function<void(const std::string& path)>;
  static void setReadObserver(ReadObserver observer);
};

}  // namespace tw
