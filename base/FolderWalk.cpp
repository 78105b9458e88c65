#include "base/FolderWalk.h"

#include <vector>

#include "base/Log.h"

namespace tw {

bool FolderWalk::holdsFiles(const std::string& folder) {
  std::string pseudo = FileSystem::pseudoFileSystem(folder);
  if (pseudo.empty()) return true;
  NSLog("Not reading " + folder + ": it is on a " + pseudo +
        " file system, which holds the system's state, not files");
  return false;
}

bool FolderWalk::visit(const FileInfo& info) {
  if (info.type == FileInfo::Type::Missing) return false;
  return visited_.emplace(info.device, info.inode).second;
}

void FolderWalk::walk(const std::string& folder, const Visitor& visitor) {
  FileInfo root = FileSystem::info(folder);
  if (root.type != FileInfo::Type::Directory || !holdsFiles(folder)) return;
  visit(root);

  // An explicit stack keeps deep trees off the C stack.
  struct Level {
    std::string path;
    std::vector<DirectoryEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Level> stack;
  stack.push_back({folder, FileSystem::readDirectory(folder, threads_, filesLookedUp_)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.entries.size()) {
      stack.pop_back();
      continue;
    }
    DirectoryEntry& found = level.entries[level.next++];
    if (found.info.type != FileInfo::Type::Regular && found.info.type != FileInfo::Type::Directory)
      continue;
    if (found.lookedUp && !visit(found.info)) continue;
    Entry entry;
    entry.name = std::move(found.name);
    entry.path = FileSystem::join(level.path, entry.name);
    entry.depth = static_cast<int>(stack.size()) - 1;
    entry.info = found.info;
    entry.lookedUp = found.lookedUp;
    bool descend = visitor(entry);
    if (descend && entry.info.type == FileInfo::Type::Directory && holdsFiles(entry.path)) {
      std::string path = entry.path;
      stack.push_back({path, FileSystem::readDirectory(path, threads_, filesLookedUp_)});
    }
  }
}

}  // namespace tw
