/*
 * Finds a time zone's file by name and has cctz read it. A name is checked before it is joined to
 * the folder, and the resulting path goes through the same checks as one given directly. The
 * folder is worked out anew on each call, so a changed TZDIR counts from the next one.
 */
#include "base/SystemZoneDatabase.h"

#include <cstdlib>

#include "base/FileSystem.h"

namespace tw {

std::string SystemZoneDatabase::folder() {
  const char* tzdir = std::getenv("TZDIR");
  if (tzdir != nullptr && *tzdir != '\0') return tzdir;
  return "/usr/share/zoneinfo";
}

bool SystemZoneDatabase::isAvailable() {
  return FileSystem::isDirectory(folder());
}

bool SystemZoneDatabase::isSafeName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '/') return false;
  std::size_t partStart = 0;
  // Runs one step past the last character so that the end closes a part just as a slash does.
  // "Europe/" therefore fails on its empty last part.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

std::optional<cctz::time_zone> SystemZoneDatabase::load(std::string_view name) {
  if (!isSafeName(name)) return std::nullopt;
  return loadFile(FileSystem::join(folder(), name));
}

std::optional<cctz::time_zone> SystemZoneDatabase::loadFile(const std::string& path) {
  // Only regular files: a folder is no zone, and a FIFO would block the reader.
  if (path.empty() || path.front() != '/' || FileSystem::info(path).type != FileInfo::Type::Regular)
    return std::nullopt;
  // On failure cctz sets the zone to UTC, so the result must be tested before it is used.
  cctz::time_zone zone;
  if (!cctz::load_time_zone(path, &zone)) return std::nullopt;
  return zone;
}

}  // namespace tw
