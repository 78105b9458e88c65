// ParsedFileCache: the components each calendar file of the last reading gave, by the file's
// identity, so that a re-read parses only the files that are new or changed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/FileSystem.h"
#include "calendar/Calendar.h"

namespace tw {

class ParsedFileCache {
 public:
  // One file's reading: its components as the reader made them (before overrides are linked to
  // their events; none when the file could not be used) and the lines reading it logged.
  struct Entry {
    std::string path;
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
  ParsedFileCache(const ParsedFileCache&) = delete;
  ParsedFileCache& operator=(const ParsedFileCache&) = delete;
  static constexpr std::int64_t kUnsettledNanoseconds = 2'000'000'000;

  // The reading of the file at path when it is still the file described, else none: the same
  // device, inode, size, type and modification and change times, and settled. The files are
  // looked up in the order they were added, so the position the file had then (the hint) is
  // tried first. May be called from many threads at once.
  const Entry* find(const std::string& path, const FileInfo& info, std::size_t hint) const;
  // Makes room for the files of a reading, in reading order, each path once.
  void resize(std::size_t files) { entries_.resize(files); }
  // Records the reading of the file at the index; readings of different files may be recorded
  // from different threads at once.
  void place(std::size_t index, std::string path, const FileInfo& info,
             std::optional<ComponentList> components, std::vector<std::string> logLines);
  const Entry& at(std::size_t index) const { return entries_[index]; }
  std::size_t size() const { return entries_.size(); }

  // One calendar folder of the reading (one walk below it): the calendar it filled, its files
  // (entries first to end, in reading order), the identities of every file and folder its walk
  // met, and the calendar's components once linked, which that reading walks. A re-read after
  // changes elsewhere takes such a calendar over as it stands instead of walking its folder.
  struct CalendarFolder {
    std::string folder;
    std::string key;         // the calendar's key as its folder gave it
    std::string colourText;  // and its colour text
    std::size_t first = 0, end = 0;
    // Device and inode of the folder itself, then of everything its walk met.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> met;
    bool partlyRead = false;
    std::shared_ptr<const ComponentList> objects;
    const void* calendar = nullptr;  // the reading's Calendar, as an identity only
  };
  void setFolders(std::vector<CalendarFolder> folders);
  // The calendar folder at the path, or none.
  const CalendarFolder* folder(const std::string& path) const;

  // The wall clock now, in nanoseconds since 1970.
  static std::int64_t wallClockNanoseconds();

 private:
  const Entry* entryAt(const std::string& path, std::size_t index) const;

  std::int64_t readStart_;
  std::vector<Entry> entries_;
  std::vector<CalendarFolder> folders_;
  std::unordered_map<std::string_view, std::size_t> folderIndex_;
  // The entries by path, made on the first lookup whose hint misses.
  mutable std::once_flag indexed_;
  mutable std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace tw
