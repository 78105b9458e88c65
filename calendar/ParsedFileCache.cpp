#include "calendar/ParsedFileCache.h"

#include <algorithm>
#include <ctime>

namespace tw {

const ParsedFileCache::Entry* ParsedFileCache::find(const std::string& path,
                                                    const FileInfo& info) const {
  auto found = entries_.find(path);
  if (found == entries_.end()) return nullptr;
  const Entry& entry = found->second;
  const FileInfo& was = entry.info;
  if (!entry.settled || was.type != info.type || was.device != info.device ||
      was.inode != info.inode || was.size != info.size ||
      was.modifiedNanoseconds != info.modifiedNanoseconds ||
      was.changedNanoseconds != info.changedNanoseconds)
    return nullptr;
  return &entry;
}

void ParsedFileCache::add(const std::string& path, const FileInfo& info,
                          std::optional<ComponentList> components,
                          std::vector<std::string> logLines) {
  const std::int64_t latest = std::max(info.modifiedNanoseconds, info.changedNanoseconds);
  const bool settled = latest < readStart_ && readStart_ - latest >= kUnsettledNanoseconds;
  entries_.insert_or_assign(path, Entry{info, std::move(components), std::move(logLines), settled});
}

std::int64_t ParsedFileCache::wallClockNanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace tw
