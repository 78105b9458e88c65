// ParsedFileCache: the components each calendar file of the last reading gave, by the file's
// identity, so that a re-read parses only the files that are new or changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/Calendar.h"
#include "platform/FileSystem.h"

namespace tw {

class ParsedFileCache {
 public:
  // One file's reading: its components as the reader made them (before overrides are linked to
  // their events; none when the file could not be used) and the lines reading it logged.
  struct Entry {
    FileInfo info;
    std::optional<ComponentList> components;
    std::vector<std::string> logLines;
    bool settled = false;  // old enough that a change would show in its times (see below)
  };

  // A reading that starts at the given wall-clock time, in nanoseconds since 1970. A file
  // whose content or inode changed within kUnsettledNanoseconds before then may change again
  // within the same tick of the file system's clock without its times showing it, so it is
  // recorded but not reused.
  explicit ParsedFileCache(std::int64_t readStartNanoseconds) : readStart_(readStartNanoseconds) {}
  static constexpr std::int64_t kUnsettledNanoseconds = 2'000'000'000;

  // The reading of the file at path when it is still the file described, else none: the same
  // device, inode, size, type and modification and change times, and settled.
  const Entry* find(const std::string& path, const FileInfo& info) const;
  // Records a file's reading (one per path; a later one replaces it).
  void add(const std::string& path, const FileInfo& info, std::optional<ComponentList> components,
           std::vector<std::string> logLines);
  std::size_t size() const { return entries_.size(); }

  // The wall clock now, in nanoseconds since 1970.
  static std::int64_t wallClockNanoseconds();

 private:
  std::int64_t readStart_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tw
