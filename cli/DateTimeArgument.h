// DateTimeArgument: reads an ISO 8601 date and time from the command line (local unless Z or an
// offset).
#pragma once

#include <optional>
#include <string_view>

namespace tw {

struct DateTimeArgument {
  // Seconds since 1970 UTC for "2008-03-14T09:30:00" and its variants: a date alone (midnight),
  // minutes without seconds, fractions of a second, a blank instead of the "T", the basic form
  // ("20080314T093000"), and "Z", "+01:00", "+0100" or "+01" after the time. Without a zone the
  // time is read in the local zone (TZ). None for anything else, or for a field out of range.
  static std::optional<double> parse(std::string_view text);
};

}  // namespace tw
