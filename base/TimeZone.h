// TimeZone: a handle to an Olson time zone of the system's database, with fast offset lookups for
// date arithmetic. A zone once read lives as long as the process, so handles copy as plain
// pointers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

class TimeZone {
 public:
  // The process's default zone (follows TZ; read once per process unless resetDefault is called).
  static TimeZone defaultZone();
  static TimeZone utc();
  // Zone by Olson id; an empty or unknown name gives the default zone (an unknown one says so in
  // the log, once per name).
  static TimeZone named(std::string_view name);
  // Zone by Olson id, or none when neither the system's database (TZDIR, else
  // /usr/share/zoneinfo) nor ICU knows the name. The system's zone files are read for every name
  // they hold, also for a name ICU spells otherwise; ICU's own data serves only names the system
  // lacks (said in the log) and machines without zone files.
  static std::optional<TimeZone> lookup(std::string_view name);
  // Says in the log, once per name, that a zone name is unknown and read in the default zone.
  static void reportUnknown(std::string_view name);
  // Olson id for a Windows zone name ("W. Europe Standard Time"), or none.
  static std::optional<std::string> olsonIdForWindowsName(std::string_view windowsName);
  // Forget the cached default zone so that the next defaultZone() reads TZ again (tests).
  static void resetDefault();

  TimeZone();  // the default zone

  const std::string& name() const;
  // Seconds east of UTC in force at the instant (seconds since 1970 UTC).
  int offsetAt(double instant) const;
  // Whether daylight time (any offset the zone counts as not its standard one) is in force.
  bool isDaylightTimeAt(double instant) const;
  // Offset for a wall-clock time given as seconds since 1970 in local terms. A wall time that a
  // DST change skips takes the offset in force before the gap; a repeated one, its first
  // occurrence (RFC 5545, section 3.3.5).
  int offsetForLocal(double localSeconds) const;
  // Both offsets of a wall-clock time: the one offsetForLocal gives, and the one in force at the
  // instant it makes (which differs for a wall time that a change skips).
  struct LocalOffsets {
    int forLocal;
    int atInstant;
  };
  LocalOffsets offsetsForLocal(double localSeconds) const;

  bool operator==(const TimeZone& other) const;
  bool operator!=(const TimeZone& other) const { return !(*this == other); }

  struct Impl;

 private:
  explicit TimeZone(const Impl* impl) : impl_(impl) {}
  const Impl* impl_;
};

}  // namespace tw
