/*
 * Walks a folder tree depth first and hands entries to a visitor, whose answer decides whether a
 * folder is entered. The device and inode pairs in visited_ last across walks on one object, which
 * is what stops link loops. listAhead may run first to fill listed_ in parallel; walk takes
 * listings from there and reads the rest itself.
 */
#include "base/FolderWalk.h"

#include <vector>

#include "base/Log.h"
#include "base/WorkerPool.h"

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

void FolderWalk::listAhead(const std::vector<std::string>& folders) {
  // Kept apart from visited_: marking folders there would make the later walk skip them as already
  // met.
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, FileIdHash> met;
  std::vector<std::string> level;
  for (const std::string& folder : folders) {
    const FileInfo info = FileSystem::info(folder);
    if (info.type == FileInfo::Type::Directory && met.emplace(info.device, info.inode).second)
      level.push_back(folder);
  }
  const WorkerPool pool(threads_);
  while (!level.empty()) {
    std::vector<std::vector<DirectoryEntry>> listings(level.size());
    // One folder per job, each listed on its own thread (no pool within the pool).
    pool.forEach(level.size(), [&](std::size_t index) {
      // Asks without holdsFiles, so listing ahead logs nothing; the walk logs the folder if it
      // comes to enter it.
      if (FileSystem::pseudoFileSystem(level[index]).empty())
        listings[index] = FileSystem::readDirectory(level[index], 1, filesLookedUp_);
    });
    // Merged on the calling thread, so met needs no lock; join reads level[index] before it is
    // moved away below.
    std::vector<std::string> next;
    for (std::size_t index = 0; index < level.size(); ++index) {
      for (const DirectoryEntry& entry : listings[index])
        if (entry.info.type == FileInfo::Type::Directory &&
            met.emplace(entry.info.device, entry.info.inode).second)
          next.push_back(FileSystem::join(level[index], entry.name));
      entriesListedAhead_ += listings[index].size();
      listed_.insert_or_assign(std::move(level[index]), std::move(listings[index]));
    }
    level = std::move(next);
  }
}

std::vector<DirectoryEntry> FolderWalk::listing(const std::string& path) {
  auto found = listed_.find(path);
  if (found == listed_.end()) return FileSystem::readDirectory(path, threads_, filesLookedUp_);
  std::vector<DirectoryEntry> entries = std::move(found->second);
  listed_.erase(found);
  return entries;
}

void FolderWalk::walk(const std::string& folder, const Visitor& visitor) {
  FileInfo root = FileSystem::info(folder);
  if (root.type != FileInfo::Type::Directory || !holdsFiles(folder)) return;
  // The answer is ignored: a root met before is still walked, while links back to it are skipped.
  visit(root);

  // An explicit stack keeps deep trees off the C stack.
  struct Level {
    std::string path;
    std::vector<DirectoryEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Level> stack;
  stack.push_back({folder, listing(folder)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.entries.size()) {
      stack.pop_back();
      continue;
    }
    DirectoryEntry& found = level.entries[level.next++];
    if (found.info.type != FileInfo::Type::Regular && found.info.type != FileInfo::Type::Directory)
      continue;
    // A file not looked up has device and inode 0, so visit() would pass the first and drop the
    // others.
    if (found.lookedUp && !visit(found.info)) continue;
    Entry entry;
    entry.name = std::move(found.name);
    entry.path = FileSystem::join(level.path, entry.name);
    // With the root's level alone on the stack the depth is 0; one folder down, 1.
    entry.depth = static_cast<int>(stack.size()) - 1;
    entry.info = found.info;
    entry.lookedUp = found.lookedUp;
    bool descend = visitor(entry);
    if (descend && entry.info.type == FileInfo::Type::Directory && holdsFiles(entry.path)) {
      std::string path = entry.path;
      // push_back may move the levels, so level and found must not be used after it.
      stack.push_back({path, listing(path)});
    }
  }
}

}  // namespace tw
