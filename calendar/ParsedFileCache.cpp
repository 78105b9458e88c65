/*
 * Holds file readings by position and hands one back only while the file on disk still matches
 * what was recorded. Callers size the list, then place each reading at its index. Both lookup
 * tables hold views into the stored strings, so those strings must not move or change while a
 * table is in use.
 */
#include "calendar/ParsedFileCache.h"

#include <algorithm>
#include <ctime>

namespace tw {

const ParsedFileCache::Entry* ParsedFileCache::entryAt(const std::string& path,
                                                       std::size_t index) const {
  if (index >= entries_.size() || entries_[index].path != path) return nullptr;
  return &entries_[index];
}

const ParsedFileCache::Entry* ParsedFileCache::find(const std::string& path, const FileInfo& info,
                                                    std::size_t hint) const {
  // One file more or fewer before this one moves it by one.
  const Entry* entry = entryAt(path, hint);
  if (!entry && hint > 0) entry = entryAt(path, hint - 1);
  if (!entry) entry = entryAt(path, hint + 1);
  if (!entry) {
    // Built once, on the first lookup that misses at the hint and both neighbours. Entries placed
    // or resized later are not added, so filling must be over before lookups begin.
    std::call_once(indexed_, [this] {
      index_.reserve(entries_.size());
      for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].path, i);
    });
    auto found = index_.find(path);
    if (found == index_.end()) return nullptr;
    entry = &entries_[found->second];
  }
  const FileInfo& was = entry->info;
  if (!entry->settled || was.type != info.type || was.device != info.device ||
      was.inode != info.inode || was.size != info.size ||
      was.modifiedNanoseconds != info.modifiedNanoseconds ||
      was.changedNanoseconds != info.changedNanoseconds)
    return nullptr;
  return entry;
}

void ParsedFileCache::place(std::size_t index, std::string path, const FileInfo& info,
                            std::optional<ComponentList> components,
                            std::vector<std::string> logLines) {
  const std::int64_t latest = std::max(info.modifiedNanoseconds, info.changedNanoseconds);
  // With a reading started at 10 s, a last change at 8 s is settled, and one at 9 s is not. A time
  // at or after the start, such as one in the future, is never settled.
  const bool settled = latest < readStart_ && readStart_ - latest >= kUnsettledNanoseconds;
  entries_[index] =
      Entry{std::move(path), info, std::move(components), std::move(logLines), settled};
}

void ParsedFileCache::setFolders(std::vector<CalendarFolder> folders) {
  folders_ = std::move(folders);
  folderIndex_.clear();
  for (std::size_t i = 0; i < folders_.size(); ++i) folderIndex_.emplace(folders_[i].folder, i);
}

const ParsedFileCache::CalendarFolder* ParsedFileCache::folder(const std::string& path) const {
  auto found = folderIndex_.find(path);
  return found == folderIndex_.end() ? nullptr : &folders_[found->second];
}

std::int64_t ParsedFileCache::wallClockNanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Widening the seconds first makes the multiplication run in 64 bits.
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace tw
