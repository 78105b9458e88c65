#include "base/UserFormats.h"

#include "base/TimeLocale.h"

namespace tw {
namespace {

// Replaces the C library's composite conversions by what they stand for, so that the callers can
// look for the letters of single fields ("%p", "%d", "%m").
std::string expandComposites(const std::string& format) {
  std::string out;
  out.reserve(format.size() + 8);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    char conversion = format[++i];
    switch (conversion) {
      case 'r': {
        std::string ampm = TimeLocale::timeFormatAmPm();
        out += ampm.empty() || ampm.find("%r") != std::string::npos ? "%I:%M:%S %p"
                                                                    : expandComposites(ampm);
        break;
      }
      case 'T':
        out += "%H:%M:%S";
        break;
      case 'R':
        out += "%H:%M";
        break;
      case 'D':
        out += "%m/%d/%y";
        break;
      case 'F':
        out += "%Y-%m-%d";
        break;
      default:
        out += '%';
        out += conversion;  // "%%" stays whole, so "%%r" is not read as %r
    }
  }
  return out;
}

}  // namespace

std::string UserFormats::timeFormat() {
  TimeLocale::ensureLoaded();
  return expandComposites(TimeLocale::timeFormat());
}

std::string UserFormats::shortDateFormat() {
  TimeLocale::ensureLoaded();
  return expandComposites(TimeLocale::dateFormat());
}

std::array<std::string, 12> UserFormats::monthNames() {
  TimeLocale::ensureLoaded();
  std::array<std::string, 12> names;
  for (int month = 1; month <= 12; ++month)
    names[static_cast<std::size_t>(month - 1)] = TimeLocale::monthName(month, false);
  return names;
}

}  // namespace tw
