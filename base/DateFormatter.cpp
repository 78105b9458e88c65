#include "base/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/rbtz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/TimeLocale.h"
#include "base/UserFormats.h"

namespace tw {
namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// "en_GB.UTF-8" -> "en_GB"; the C and POSIX locales -> "en_US_POSIX".
std::string icuLocaleName(std::string_view posixName) {
  posixName = posixName.substr(0, posixName.find_first_of(".@"));
  if (posixName.empty() || posixName == "C" || posixName == "POSIX") return "en_US_POSIX";
  return std::string(posixName);
}

// The locale of the process's dates, as the C library chooses it: LC_ALL, then LC_TIME, then LANG.
std::string environmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return icuLocaleName(value);
  }
  return "en_US_POSIX";
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
  switch (style) {
    case DateFormatter::Style::Short:
      return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
      return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
      return icu::DateFormat::kLong;
    case DateFormatter::Style::Full:
      return icu::DateFormat::kFull;
    case DateFormatter::Style::None:
      break;
  }
  return icu::DateFormat::kNone;
}

// The locale's best pattern for a skeleton, made once per locale and skeleton: a pattern
// generator costs far more than a format.
std::string cachedBestPattern(const icu::Locale& locale, std::string_view skeleton) {
  static std::mutex mutex;
  static std::map<std::string, std::string, std::less<>> patterns;
  std::string key = std::string(locale.getName()) + "|" + std::string(skeleton);
  std::lock_guard lock(mutex);
  if (auto found = patterns.find(key); found != patterns.end()) return found->second;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  std::string pattern;
  if (U_SUCCESS(status) && generator) {
    icu::UnicodeString best = generator->getBestPattern(fromUtf8(skeleton), status);
    if (U_SUCCESS(status)) pattern = toUtf8(best);
  }
  patterns.emplace(std::move(key), pattern);
  return pattern;
}

// The total offset ICU's zone has at the instant, in seconds.
int icuOffsetAt(const icu::TimeZone& zone, double instant) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  zone.getOffset(instant * 1000.0, false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : INT32_MIN;
}

}  // namespace

struct DateFormatter::Impl {
  icu::Locale locale;
  Style dateStyle = Style::Short;
  Style timeStyle = Style::None;
  std::unique_ptr<icu::SimpleDateFormat> format;
  // ICU's own zone of the last zone name formatted in (none when ICU lacks the name).
  std::string icuZoneName;
  std::unique_ptr<icu::TimeZone> icuZone;
  // What the formatter's zone is set to: ICU's own zone of that name, or a zone of a fixed
  // offset with or without daylight time. Kept between dates, as setting a zone costs.
  struct ZoneKey {
    std::string name;
    bool own = false;
    int offset = 0;
    bool daylight = false;
    bool operator==(const ZoneKey&) const = default;
  };
  std::optional<ZoneKey> zoneKey;
  mutable std::mutex mutex;

  // Sets the formatter's zone for the date. The fields and the offset come from Tidewell's zone
  // (the system's database), never from ICU's data of the same name, which may be older: ICU's
  // own zone is used only where it gives the same offset at that instant (so that it names the
  // zone as it always did); elsewhere a zone of the date's offset, in daylight time when the
  // system says so, named by the zone's id so that ICU finds its names.
  void setZoneFor(const CalendarDate& date) {
    const TimeZone& zone = date.zone();
    if (!icuZone || icuZoneName != zone.name()) {
      icuZoneName = zone.name();
      icuZone.reset(icu::TimeZone::createTimeZone(fromUtf8(icuZoneName)));
      icu::UnicodeString id;
      if (icuZone && icuZone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        icuZone.reset();
    }
    ZoneKey key{zone.name(), false, zone.offsetAt(date.instant()), false};
    key.own = icuZone && icuOffsetAt(*icuZone, date.instant()) == key.offset;
    if (!key.own) key.daylight = zone.isDaylightTimeAt(date.instant());
    if (zoneKey == key) return;
    if (key.own) {
      format->setTimeZone(*icuZone);
    } else {
      constexpr int32_t kDaylightSaving = 3600 * 1000;
      const int32_t total = key.offset * 1000;
      const int32_t saving = key.daylight ? kDaylightSaving : 0;
      const icu::UnicodeString id = fromUtf8(key.name);
      auto* fixed =
          new icu::RuleBasedTimeZone(id, new icu::InitialTimeZoneRule(id, total - saving, saving));
      UErrorCode status = U_ZERO_ERROR;
      fixed->complete(status);
      format->adoptTimeZone(fixed);
    }
    zoneKey = key;
  }

  // Makes the formatter for the styles; both styles None give an empty pattern.
  void rebuild() {
    format.reset();
    zoneKey.reset();
    if (dateStyle != Style::None || timeStyle != Style::None) {
      std::unique_ptr<icu::DateFormat> made(icu::DateFormat::createDateTimeInstance(
          icuStyle(dateStyle), icuStyle(timeStyle), locale));
      if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(made.get())) {
        made.release();
        format.reset(simple);
      }
    }
    if (!format) {
      UErrorCode status = U_ZERO_ERROR;
      format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
      if (U_FAILURE(status)) format.reset();
    }
    if (!format) return;
    // A time without a date in the locale's pattern for its hours, with 12 or 24 of them as
    // every time of the process is written (see twelveHourTimes).
    if (dateStyle == Style::None && timeStyle != Style::None) {
      std::string skeleton = twelveHourTimes() ? "hmm" : "Hmm";
      if (timeStyle != Style::Short) skeleton += "ss";
      if (std::string pattern = cachedBestPattern(locale, skeleton); !pattern.empty()) {
        // Hours without a leading zero, as Tidewell has always written them ("9:30").
        for (const char* padded : {"HH", "hh", "kk", "KK"})
          for (auto at = pattern.find(padded); at != std::string::npos; at = pattern.find(padded))
            pattern.erase(at, 1);
        format->applyPattern(fromUtf8(pattern));
      }
    }
    // Our dates are proleptic Gregorian all the way back; ICU would switch to Julian before 1582.
    if (const icu::Calendar* calendar = format->getCalendar()) {
      std::unique_ptr<icu::Calendar> copy(calendar->clone());
      if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(copy.get())) {
        UErrorCode status = U_ZERO_ERROR;
        gregorian->setGregorianChange(U_DATE_MIN, status);
        format->adoptCalendar(copy.release());
      }
    }
  }
};

DateFormatter::DateFormatter(Style dateStyle, Style timeStyle, std::string_view locale)
    : impl_(std::make_unique<Impl>()) {
  impl_->locale =
      icu::Locale(locale.empty() ? environmentLocaleName().c_str() : std::string(locale).c_str());
  impl_->dateStyle = dateStyle;
  impl_->timeStyle = timeStyle;
  impl_->rebuild();
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateStyle(Style style) {
  std::lock_guard lock(impl_->mutex);
  impl_->dateStyle = style;
  impl_->rebuild();
}

void DateFormatter::setTimeStyle(Style style) {
  std::lock_guard lock(impl_->mutex);
  impl_->timeStyle = style;
  impl_->rebuild();
}

DateFormatter::Style DateFormatter::dateStyle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dateStyle;
}

DateFormatter::Style DateFormatter::timeStyle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->timeStyle;
}

std::string DateFormatter::pattern() const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return {};
  icu::UnicodeString pattern;
  return toUtf8(impl_->format->toPattern(pattern));
}

void DateFormatter::setPattern(std::string_view pattern) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->format) impl_->format->applyPattern(fromUtf8(pattern));
}

std::string DateFormatter::stringFromDate(const CalendarDate& date) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return {};
  impl_->setZoneFor(date);
  icu::UnicodeString text;
  icu::FieldPosition position;
  impl_->format->format(date.instant() * 1000.0, text, position);
  return toUtf8(text);
}

std::string DateFormatter::bestPattern(std::string_view skeleton, std::string_view locale) {
  icu::Locale chosen(locale.empty() ? environmentLocaleName().c_str()
                                    : std::string(locale).c_str());
  return cachedBestPattern(chosen, skeleton);
}

bool DateFormatter::twelveHourTimes() {
  std::string format = UserFormats::timeFormat();
  std::transform(format.begin(), format.end(), format.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return format.find("%p") != std::string::npos;
}

namespace {

// The formatters of the views' short texts, one per locale and hour choice: each thread has its
// own, so that threads making texts side by side (the command line's rows) do not queue on one.
// A time's text depends on its hour and minute alone, a day's on its date (the year too: a
// locale's calendar may number its months otherwise), so each is formatted once and kept.
std::string viewText(const CalendarDate& date, bool time) {
  struct Held {
    std::unique_ptr<DateFormatter> formatter;
    std::unordered_map<int, std::string> texts;
  };
  thread_local std::map<std::string, Held, std::less<>> formatters;
  std::string key = environmentLocaleName() + (DateFormatter::twelveHourTimes() ? "|12" : "|24") +
                    (time ? "|time" : "|day");
  Held& held = formatters[key];
  if (!held.formatter) {
    using Style = DateFormatter::Style;
    held.formatter =
        std::make_unique<DateFormatter>(Style::None, time ? Style::Short : Style::None);
    if (!time) held.formatter->setPattern(DateFormatter::bestPattern("MMMMd"));
  }
  const int value =
      time ? date.hour() * 60 + date.minute() : (date.year() * 13 + date.month()) * 32 + date.day();
  // Days are kept for a few years of them at most.
  if (held.texts.size() >= 4096) held.texts.clear();
  auto [text, fresh] = held.texts.try_emplace(value);
  if (fresh) text->second = held.formatter->stringFromDate(date);
  return text->second;
}

}  // namespace

std::string DateFormatter::timeText(const CalendarDate& date) {
  return viewText(date, true);
}

std::string DateFormatter::dayMonthText(const CalendarDate& date) {
  return viewText(date, false);
}

namespace {

std::string number(int value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

std::string offsetText(int offset) {
  const int magnitude = std::abs(offset) / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d%02d", offset < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return text;
}

// The zone's short name at the date ("EST", "CET", or "GMT+1" where the locale has no name).
std::string zoneAbbreviation(const CalendarDate& date) {
  DateFormatter formatter(DateFormatter::Style::None, DateFormatter::Style::None);
  formatter.setPattern("z");
  return formatter.stringFromDate(date);
}

// The C library's %x, %X or %c of the date's fields.
std::string localeFormat(const CalendarDate& date, const char* conversion,
                         const std::string& localeFormatText) {
  std::tm fields{};
  fields.tm_year = date.year() - 1900;
  fields.tm_mon = date.month() - 1;
  fields.tm_mday = date.day();
  fields.tm_hour = date.hour();
  fields.tm_min = date.minute();
  fields.tm_sec = date.second();
  fields.tm_wday = date.weekday();
  fields.tm_yday = date.dayOfYear() - 1;
  fields.tm_isdst = -1;
  fields.tm_gmtoff = date.zone().offsetAt(date.instant());
  std::string zone;
  if (localeFormatText.find("%Z") != std::string::npos) zone = zoneAbbreviation(date);
  fields.tm_zone = zone.c_str();
  return TimeLocale::format(conversion, fields);
}

// The text of one conversion, or none when the letter is no conversion.
std::optional<std::string> conversionText(const CalendarDate& date, char conversion, bool padded) {
  const int width = padded ? 2 : 1;
  const int dayOfYearWidth = padded ? 3 : 1;
  switch (conversion) {
    case 'Y':
      return std::to_string(date.year());
    case 'y':
      return number((date.year() % 100 + 100) % 100, width);
    case 'm':
      return number(date.month(), width);
    case 'd':
      return number(date.day(), width);
    case 'e':  // no leading zero, and unlike strftime no leading space
      return std::to_string(date.day());
    case 'H':
      return number(date.hour(), width);
    case 'I':
      return number(date.hour() % 12 == 0 ? 12 : date.hour() % 12, width);
    case 'M':
      return number(date.minute(), width);
    case 'S':
      return number(date.second(), width);
    case 'F':  // milliseconds
      return number(std::min(999, static_cast<int>(date.fractionalSecond() * 1000.0)), 3);
    case 'p':
      return TimeLocale::amPm(date.hour() >= 12);
    case 'A':
      return TimeLocale::weekdayName(date.weekday(), false);
    case 'a':
      return TimeLocale::weekdayName(date.weekday(), true);
    case 'B':
      return TimeLocale::monthName(date.month(), false);
    case 'b':
      return TimeLocale::monthName(date.month(), true);
    case 'j':
      return number(date.dayOfYear(), dayOfYearWidth);
    case 'w':
      return std::to_string(date.weekday());
    case 'Z':
      return zoneAbbreviation(date);
    case 'z':
      return offsetText(date.zone().offsetAt(date.instant()));
    case 'x':
      return localeFormat(date, "%x", TimeLocale::dateFormat());
    case 'X':
      return localeFormat(date, "%X", TimeLocale::timeFormat());
    case 'c':
      return localeFormat(date, "%c", TimeLocale::dateTimeFormat());
    // The C library's composites, so that the locale's own formats can be given as they are.
    case 'D':
      return formatCalendarDate(date, "%m/%d/%y");
    case 'T':
      return formatCalendarDate(date, "%H:%M:%S");
    case 'R':
      return formatCalendarDate(date, "%H:%M");
    case 'r':
      return localeFormat(date, "%r", TimeLocale::timeFormatAmPm());
    case '%':
      return std::string("%");
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string formatCalendarDate(const CalendarDate& date, std::string_view format) {
  TimeLocale::ensureLoaded();
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    // "%1d" (and m, H, I) and the C library's "%-d" drop the leading zero; its E and O
    // modifiers (other eras and digits) are read past.
    std::size_t letter = i + 1;
    bool unpadded = false;
    if (format[letter] == '1' && letter + 1 < format.size() &&
        std::string_view("dmHI").find(format[letter + 1]) != std::string_view::npos) {
      unpadded = true;
      ++letter;
    } else if (format[letter] == '-' && letter + 1 < format.size()) {
      unpadded = true;
      ++letter;
    }
    if ((format[letter] == 'E' || format[letter] == 'O') && letter + 1 < format.size()) ++letter;
    if (auto text = conversionText(date, format[letter], !unpadded)) {
      out += *text;
      i = letter;
    } else {
      out += '%';  // not a conversion: kept as written
    }
  }
  return out;
}

}  // namespace tw
