// SystemZoneDatabase: the system's zone files (TZif, with their POSIX footers), in TZDIR or
// /usr/share/zoneinfo, read through cctz.
#pragma once

#include <cctz/time_zone.h>

#include <optional>
#include <string>
#include <string_view>

namespace tw {

class SystemZoneDatabase {
 public:
  // The folder of the zone files: TZDIR when set and not empty, else /usr/share/zoneinfo.
  static std::string folder();
  // Whether the folder is there (a minimal container may have none).
  static bool isAvailable();

  // Whether the name can only lead to a file inside the folder: relative, of the letters, digits
  // and "_-+." that zone names use, no empty, "." or ".." part, at most 255 bytes.
  static bool isSafeName(std::string_view name);
  // The zone of that name, or none when the folder holds no zone file of that name (names that
  // are not safe are never looked up).
  static std::optional<cctz::time_zone> load(std::string_view name);
  // The zone file at an absolute path (TZ=/path/to/file), or none when it is not a zone file.
  static std::optional<cctz::time_zone> loadFile(const std::string& path);
};

}  // namespace tw
