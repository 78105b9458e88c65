/*
 * Describes an all-day occurrence by its distance from today in whole days, and tells how many
 * seconds that text stays right. Both take today from the clock in the default zone, so the text
 * turns over at the local midnight the refresh waits for.
 */
#include "calendar/AllDayOccurrence.h"

#include <algorithm>
#include <cmath>

#include "base/Clocks.h"
#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "base/TimeZone.h"

namespace tw {
namespace {

std::string localised(std::string_view key) {
  return localizedString(key, "Localised");
}

}  // namespace

AllDayOccurrence::~AllDayOccurrence() = default;

std::string AllDayOccurrence::dayIntervalText(const CalendarDate& start, const CalendarDate& end,
                                              int today) {
  const int sd = start.dayOfCommonEra();
  const int ed = end.dayOfCommonEra();
  if (sd == today + 1) return localised("Tomorrow");
  int reference;
  // An occurrence still ahead is measured to its start and a past one from its end. Tomorrow has
  // already returned, so a future count is at least 2.
  if (sd > today) {
    reference = sd;
  } else if (ed >= today) {
    return localizedString("Now");
  } else {
    reference = ed;
  }
  const long long n = reference > today ? reference - today : today - reference;
  std::string count;
  // Weeks start at 8 days: 7 gives "7 days", 8 gives 1 week and 1 day, and 14 gives 2 weeks with
  // no day part.
  if (n >= 8) {
    const long long weeks = n / 7, days = n - 7 * weeks;
    std::string weekWord = localised(n >= 14 ? "weeks" : "week");
    if (days == 0)
      count = formatString("%u %@", {weeks, weekWord});
    else
      count = formatString("%u %@ %u %@",
                           {weeks, weekWord, days, localised(days == 1 ? "day" : "days")});
  } else {
    count = formatString("%u %@", {n, localised(n == 1 ? "day" : "days")});
  }
  return formatString(localised(reference < today ? "since ended1" : "away1"), {count});
}

std::string AllDayOccurrence::timeIntervalToString(bool) const {
  const int today = CalendarDate(currentTime(), TimeZone::defaultZone()).dayOfCommonEra();
  return dayIntervalText(getStart(), getEnd(), today);
}

std::int32_t AllDayOccurrence::whenWillRemainingTimeTextChangeNext() const {
  const double now = currentTime();
  const CalendarDate today(now, TimeZone::defaultZone());
  const CalendarDate midnight = CalendarDate::fromFields(today.year(), today.month(), today.day(),
                                                         0, 0, 0, TimeZone::defaultZone())
                                    .addingDays(1);
  // Rounding up keeps the refresh from coming before midnight. The bounds allow at least a second,
  // and 25 hours for a day on which the clocks go back.
  const double seconds = std::ceil(midnight.instant() - now);
  return static_cast<std::int32_t>(std::clamp(seconds, 1.0, 86400.0 + 3600.0));
}

}  // namespace tw
