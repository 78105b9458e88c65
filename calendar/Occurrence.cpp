/*
 * Turns the time between now and an event's start or end into localized text such as "1 hour 30
 * mins", and tells how many seconds may pass before that text needs refreshing. The constructor
 * brings start and end into the default time zone, and later calls measure both against the
 * current clock. Text and refresh delay pick start or end by similar rules and share one reduction
 * to whole seconds, so their choices and unit thresholds must be changed together.
 */
#include "calendar/Occurrence.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "base/Clocks.h"
#include "base/DateFormatter.h"
#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "base/UserFormats.h"
#include "calendar/Event.h"
#include "preferences/Preferences.h"

namespace tw {
namespace {

constexpr std::string_view kTable = "Localised";

std::string unit(std::string_view key) {
  return localizedString(key, kTable);
}

// The seconds truncated toward zero into the 32-bit range, made non-negative.
long long wholeSecondsMagnitude(double seconds) {
  // NaN, the one value unequal to itself, counts as 0 and either infinity as INT_MAX; neither
  // could be cast to an integer with a defined result.
  if (!std::isfinite(seconds)) return seconds != seconds ? 0 : INT_MAX;
  double truncated = std::trunc(seconds);
  truncated = std::clamp(truncated, -static_cast<double>(INT_MAX), static_cast<double>(INT_MAX));
  return std::llabs(static_cast<long long>(truncated));
}

}  // namespace

Occurrence::Occurrence(std::shared_ptr<Event> event, const CalendarDate& start,
                       const CalendarDate& end, std::optional<CalendarDate> originalStart)
    : icalEvent_(std::move(event)),
      start_(convertToLocalTimeZone(start)),
      end_(convertToLocalTimeZone(end)),
      recurrenceOriginalStart_(originalStart ? std::make_unique<const CalendarDate>(*originalStart)
                                             : nullptr) {}

Occurrence::~Occurrence() = default;

const std::string& Occurrence::empty() {
  static const std::string text;
  return text;
}

CalendarDate Occurrence::convertToLocalTimeZone(const CalendarDate& date) {
  TimeZone local = TimeZone::defaultZone();
  if (date.zone() == local) return date;
  return date.inZone(local);
}

// End and original start are not compared, so two occurrences with equal starts and equal uids
// match even if their lengths differ.
bool Occurrence::isEqualTo(const Occurrence& other) const {
  if (start_ != other.start_) return false;
  const auto& mine = icalEvent_;
  const auto& theirs = other.icalEvent_;
  if (mine && theirs && mine->uid() && theirs->uid()) return *mine->uid() == *theirs->uid();
  // Without a uid on both sides only the same event object is the same occurrence.
  return mine == theirs;
}

std::string Occurrence::amountString(double seconds) {
  long long a = wholeSecondsMagnitude(seconds);
  long long n1 = 0, n2 = 0;
  std::string u1, u2;
  if (a < 60) {
    n1 = 0;
    u1 = unit("mins");
    n2 = a;
    u2 = unit(n2 == 1 ? "sec" : "secs");
  } else if (a < 90000) {
    n1 = a / 3600;
    u1 = unit(n1 == 1 ? "hour" : "hours");
    n2 = (a % 3600) / 60;
    u2 = unit(n2 == 1 ? "min" : "mins");
  } else if (a < 608400) {
    n1 = a / 86400;
    u1 = unit(n1 == 1 ? "day" : "days");
    n2 = (a % 86400) / 3600;
    u2 = unit(n2 == 1 ? "hour" : "hours");
  } else {
    n1 = a / 604800;
    u1 = unit(n1 == 1 ? "week" : "weeks");
    n2 = (a % 604800) / 86400;
    u2 = unit(n2 == 1 ? "day" : "days");
  }
  // A zero part is dropped: 300 gives "5 mins" and 7200 gives "2 hours".
  if (n1 == 0) return formatString("%u %@", {n2, u2});
  if (n2 == 0) return formatString("%u %@", {n1, u1});
  return formatString("%u %@ %u %@", {n1, u1, n2, u2});
}

std::string Occurrence::relativeString(double t, double endIn, bool remaining) {
  double amount = t;
  std::string_view wording;
  if (t >= 0) {
    wording = "away1";
  } else if (endIn < 0) {
    amount = endIn;
    wording = "since ended1";
  } else if (remaining) {
    // Wording stays empty here, so the time left is returned as a bare amount.
    amount = endIn;
  } else {
    wording = "since started1";
  }
  std::string text = amountString(amount);
  if (wording.empty()) return text;
  // The localized wording is itself the format, which lets a translation place the amount where it
  // needs to.
  return formatString(localizedString(wording, kTable), {text});
}

std::string Occurrence::timeIntervalToRelativeString(double t) const {
  double endIn = end_.instant() - currentTime();
  return relativeString(t, endIn, Preferences::Global().displayTimeRemaining());
}

std::string Occurrence::timeIntervalToString() const {
  return timeIntervalToString(Preferences::Global().displayTimeRemaining());
}

std::string Occurrence::timeIntervalToString(bool remaining) const {
  // Rounded to whole seconds (halves away from zero) and carried as a single-precision number.
  float t = static_cast<float>(std::round(start_.instant() - currentTime()));
  return relativeString(static_cast<double>(t), end_.instant() - currentTime(), remaining);
}

std::int32_t Occurrence::secondsUntilTextChange(double x, long long now) {
  long long a = wholeSecondsMagnitude(x);
  if (a < 60) return 1;
  // The steps follow the units the amount text shows: minutes up to 25 hours ("24 hours 30
  // mins"), hours up to a week and an hour ("7 days 1 hour"), days beyond.
  long long g = a <= 299 ? 10 : a < 90000 ? 60 : a < 608400 ? 3600 : 86400;
  // Floor division, so that a clock before 1970 still lands on a boundary.
  long long periods = now / g;
  if (now % g != 0 && now < 0) --periods;
  // The result runs from 1 to g and is never 0: with g = 60, now = 125 gives 55, now = 120 gives
  // 60, and now = -5 gives 5.
  return static_cast<std::int32_t>((periods + 1) * g - now);
}

std::int32_t Occurrence::whenWillRemainingTimeTextChangeNext() const {
  double now = currentTime();
  double toStart = start_.instant() - now;
  double toEnd = end_.instant() - now;
  double x;
  if (toStart >= 0)
    x = toStart;
  else if (toEnd <= 0)
    x = toEnd;
  else
    x = Preferences::Global().displayTimeRemaining() ? toEnd : toStart;
  return secondsUntilTextChange(x, currentSeconds());
}

std::string Occurrence::makeDateTimeText() const {
  std::string day = DateFormatter::dayMonthText(start_);
  // Either all-day flag suppresses the time, and the event may be null.
  if (isAllDay() || (icalEvent_ && icalEvent_->allDayEvent())) return day;
  return formatString("%@ - %@", {DateFormatter::timeText(start_), day});
}

std::string Occurrence::asDayMonthString(const CalendarDate& date) {
  return DateFormatter::dayMonthText(date);
}

}  // namespace tw
