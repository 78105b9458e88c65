// UserFormats: the user's time format, short date format and month names from the C library locale.
#pragma once

#include <array>
#include <string>

namespace tw {

struct UserFormats {
  // T_FMT, with "%r" read as T_FMT_AMPM, "%T" as "%H:%M:%S" and "%R" as "%H:%M".
  static std::string timeFormat();
  // D_FMT.
  static std::string shortDateFormat();
  // MON_1 .. MON_12.
  static std::array<std::string, 12> monthNames();
};

}  // namespace tw
