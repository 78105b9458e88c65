// DateLineFormatters: the formatters of the cells' date lines, made once for the view instead of
// once for every line drawn.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/DateFormatter.h"

namespace tw {

// The time of day (short), and the date at each level of shortening (0 full, 1 long, 2 medium,
// 3 short) with and without its year. Made on first use, for the process's locale; main thread.
class DateLineFormatters {
 public:
  DateLineFormatters();

  const DateFormatter& time() const { return *time_; }
  const DateFormatter& date(int level, bool withoutYear) const;

  // The date pattern without its trailing year ("yyyy", "yy" or ICU's "y") and what separates
  // it from the rest; the pattern unchanged when it ends in no year.
  static std::string withoutYear(std::string pattern);

 private:
  std::unique_ptr<DateFormatter> time_;
  std::array<std::unique_ptr<DateFormatter>, 4> dates_;
  std::array<std::unique_ptr<DateFormatter>, 4> datesWithoutYear_;
};

}  // namespace tw
