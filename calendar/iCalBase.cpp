/*
 * Turns the content lines of a calendar component into typed fields. addProperty picks a reader by
 * the start of the line: text values are taken from the raw line, while dates, durations and rules
 * are first cut into fields. The date readers all go through getDateFrom, which removes a leading
 * parameter from the fields it is given, and some callers rely on that. Lines may come in any
 * order, so the length is settled in getDuration from whatever was read. Colours come from the
 * shared theme when there is one.
 */
#include "calendar/iCalBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "calendar/CalendarColours.h"
#include "calendar/iCalAlarm.h"

namespace tw {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix);
}

// Where the double quote opened at index begins a quoted section that closes later in the line,
// the index of the closing quote; otherwise none (a lone quote is an ordinary character).
std::string_view::size_type closingQuote(std::string_view line, std::string_view::size_type index) {
  return line.find('"', index + 1);
}

// The index of the first ':' outside double quotes, or npos.
std::string_view::size_type firstColonOutsideQuotes(std::string_view line) {
  for (std::string_view::size_type i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      auto close = closingQuote(line, i);
      // Jumps to the closing quote, so in X="a:b":c the colon found is the one before c.
      if (close != std::string_view::npos) i = close;
    } else if (line[i] == ':') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

iCalBase::iCalBase() = default;

iCalBase::iCalBase(std::shared_ptr<CalendarColours> colours)
    : calendarColours_(std::move(colours)) {}

iCalBase::~iCalBase() = default;

// --- reading ---------------------------------------------------------------------------------

std::vector<std::string> iCalBase::splitFields(std::string_view line) {
  // DTSTART;TZID="A:B":20240102 gives the three fields DTSTART, TZID="A:B" and 20240102. The
  // quotes stay in the field; zoneForTzid takes them off.
  std::vector<std::string> fields;
  std::string current;
  // Copies the stretches between cuts and quotes whole.
  for (std::string_view::size_type i = 0;;) {
    const auto special = line.find_first_of(":;\"", i);
    if (special == std::string_view::npos) {
      current.append(line.substr(i));
      break;
    }
    current.append(line.substr(i, special - i));
    i = special + 1;
    if (line[special] == '"') {
      auto close = closingQuote(line, special);
      if (close != std::string_view::npos) {
        current.append(line.substr(special, close - special + 1));
        i = close + 1;
      } else {
        current.push_back('"');
      }
      continue;
    }
    fields.push_back(std::move(current));
    // A moved-from string has an unspecified value, so it is emptied before the next field is
    // gathered.
    current.clear();
  }
  // The last field has no cut after it. This also means that an empty line gives one empty field,
  // never an empty list.
  fields.push_back(std::move(current));
  return fields;
}

void iCalBase::addProperty(const std::string& line) {
  std::string_view text(line);
  // Every name read below starts with one of these letters.
  if (text.empty() || std::string_view("SUDER").find(text.front()) == std::string_view::npos)
    return;
  // These values may hold ':' and ';' of their own, so they are not split. Matching the start of
  // the line lets parameters through: SUMMARY;LANGUAGE=en:Lunch: noon gives "Lunch: noon".
  if (startsWith(text, "SUMMARY") || startsWith(text, "UID") || startsWith(text, "DESCRIPTION")) {
    auto colon = firstColonOutsideQuotes(text);
    if (colon == std::string_view::npos) return;
    std::string_view value = text.substr(colon + 1);
    if (startsWith(text, "SUMMARY"))
      setSummary(value);
    else if (startsWith(text, "UID"))
      setUid(std::string(value));
    else
      setDescription(value);
    return;
  }

  // The names read below hold no ':', ';' or '"', so the first field starts with one of them
  // exactly when the line does: other lines need not be cut into fields at all.
  constexpr std::string_view kFieldNames[] = {"EXDATE",   "DTSTART", "DTEND",
                                              "DURATION", "RRULE",   "RECURRENCE-ID"};
  if (std::none_of(std::begin(kFieldNames), std::end(kFieldNames),
                   [text](std::string_view name) { return startsWith(text, name); }))
    return;

  std::vector<std::string> fields = splitFields(text);
  // A name alone has no value to read.
  if (fields.size() < 2) return;
  const std::string& name = fields.front();
  // Moves out everything after the name; fields.front() is left alone because name still refers to
  // it.
  std::vector<std::string> rest(std::make_move_iterator(fields.begin() + 1),
                                std::make_move_iterator(fields.end()));
  if (startsWith(name, "EXDATE"))
    addExdate(std::move(rest));
  else if (startsWith(name, "DTSTART"))
    addDatestart(std::move(rest));
  else if (startsWith(name, "DTEND"))
    addDateend(std::move(rest));
  else if (startsWith(name, "DURATION"))
    addDuration(rest);
  else if (startsWith(name, "RRULE"))
    addRRule(std::move(rest));
  else if (startsWith(name, "RECURRENCE-ID"))
    addRecurrenceDate(std::move(rest));
}

void iCalBase::addAlarm(std::shared_ptr<iCalAlarm> alarm) {
  // A null alarm is dropped, so alarms() holds no null entries.
  if (alarm) alarms_.push_back(std::move(alarm));
}

void iCalBase::addRecurrenceEvent(std::shared_ptr<iCalBase> component) {
  if (!component) return;
  if (recurrenceEvents_.empty()) recurrenceEvents_.reserve(1);
  recurrenceEvents_.push_back(std::move(component));
}

// --- value readers ---------------------------------------------------------------------------

std::int32_t iCalBase::integerValue(std::string_view text) {
  std::string_view::size_type i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
    ++i;
  bool negative = false;
  // Compares the sign and steps past it in one go.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at 2147483648, one above INT_MAX, keeps long digit runs from overflowing
    // and still lets a negative number reach INT_MIN exactly. A positive one is brought down to
    // INT_MAX by the clamp below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

TimeZone iCalBase::zoneForTzid(std::string_view name) {
  if (name.empty()) return TimeZone::defaultZone();
  // The name is tried exactly as written first; the looser readings follow only when that fails.
  if (auto zone = TimeZone::lookup(name)) return *zone;

  // Parameter values may be quoted; the quotes are not part of the zone's name.
  std::string_view bare = name;
  if (bare.size() >= 2 && bare.front() == '"' && bare.back() == '"')
    bare = bare.substr(1, bare.size() - 2);
  if (bare.empty()) return TimeZone::defaultZone();
  if (bare.size() != name.size())
    if (auto zone = TimeZone::lookup(bare)) return *zone;

  // Outlook and Exchange write Windows zone names ("W. Europe Standard Time").
  if (auto olson = TimeZone::olsonIdForWindowsName(bare))
    if (auto zone = TimeZone::lookup(*olson)) return *zone;

  // Mozilla and libical prefix the Olson id with a path of their own
  // ("/mozilla.org/20070129_1/Europe/Berlin"): take the longest trailing id the database knows.
  if (bare.front() == '/') {
    // Each step drops one more leading part: the example above tries
    // mozilla.org/20070129_1/Europe/Berlin, then 20070129_1/Europe/Berlin, then Europe/Berlin.
    // Going from long to short prefers a full id to its last part alone.
    for (auto slash = bare.find('/'); slash != std::string_view::npos;
         slash = bare.find('/', slash + 1)) {
      std::string_view tail = bare.substr(slash + 1);
      if (tail.empty()) break;
      if (auto zone = TimeZone::lookup(tail)) return *zone;
    }
  }
  return TimeZone::defaultZone();
}

// Only the first field is looked at as a parameter. Once it is erased, the value is at the front,
// where addDatestart expects it.
std::optional<CalendarDate> iCalBase::getDateFrom(std::vector<std::string>& fields) {
  std::string zoneName;
  bool haveZoneName = false;
  if (!fields.empty()) {
    if (startsWith(fields.front(), "TZID=")) {
      zoneName = fields.front().substr(5);
      haveZoneName = true;
      fields.erase(fields.begin());
    } else if (fields.front() == "VALUE=DATE") {
      fields.erase(fields.begin());
    }
  }
  // Must come before value.back(), which is undefined on an empty text.
  if (fields.empty() || fields.front().empty()) return std::nullopt;
  std::string_view value = fields.front();
  bool utc = value.back() == 'Z';
  // The year, month and day take eight characters, so the substr calls below stay in range.
  if (value.size() < 8) return std::nullopt;

  int year = integerValue(value.substr(0, 4));
  int month = integerValue(value.substr(4, 2));
  int day = integerValue(value.substr(6, 2));
  int hour = 0, minute = 0, second = 0;
  // The time is read as far as it goes: 20240102T0930 has 13 characters, so hour 9 and minute 30
  // are read and the seconds stay 0.
  if (value.size() > 10 && value[8] == 'T') {
    hour = integerValue(value.substr(9, 2));
    if (value.size() > 12) minute = integerValue(value.substr(11, 2));
    if (value.size() > 14) second = integerValue(value.substr(13, 2));
  }
  // A trailing Z wins over a TZID; with neither, the time is in the default zone.
  TimeZone zone =
      utc ? TimeZone::utc() : (haveZoneName ? zoneForTzid(zoneName) : TimeZone::defaultZone());
  return CalendarDate::fromFields(year, month, day, hour, minute, second, zone);
}

double iCalBase::getDurationFrom(std::string_view text) {
  // The shortest duration that counts has a P, a digit and a unit.
  if (text.size() < 3) return 0;
  std::string_view::size_type i = 0;
  if (text[i] == '+') ++i;
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= text.size() || text[i] != 'P') return 0;
  ++i;
  // Large enough for any real duration, small enough that n * 604800 stays exact in a double.
  constexpr long long kLimit = 1'000'000'000'000LL;
  long long n = 0;
  double total = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    // T needs no state, because M is read as minutes on either side of it.
    if (c == 'T') continue;
    if (c >= '0' && c <= '9') {
      // P1DT2H30M adds 86400, 7200 and 1800 to give 95400 seconds.
      n = std::min(n * 10 + (c - '0'), kLimit);
      continue;
    }
    switch (c) {
      case 'W':
        total += static_cast<double>(n) * 604'800;
        break;
      case 'D':
        total += static_cast<double>(n) * 86'400;
        break;
      case 'H':
        total += static_cast<double>(n) * 3'600;
        break;
      case 'M':
        total += static_cast<double>(n) * 60;
        break;
      case 'S':
        total += static_cast<double>(n);
        break;
      default:
        break;
    }
    // Each letter uses up its number, even an unknown one that adds nothing. Digits with no letter
    // after them are not counted.
    n = 0;
  }
  return negative ? -total : total;
}

std::string iCalBase::removeEscapeCharacters(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // Copies the stretches between backslashes whole.
  for (std::string_view::size_type i = 0;;) {
    const auto backslash = text.find('\\', i);
    if (backslash == std::string_view::npos) {
      result.append(text.substr(i));
      break;
    }
    result.append(text.substr(i, backslash - i));
    if (backslash + 1 >= text.size()) break;  // a trailing backslash is dropped
    const char next = text[backslash + 1];
    // An escaped line break becomes a space and any other escaped character stands for itself:
    // "Lunch\, then\nwalk" becomes "Lunch, then walk".
    result.push_back(next == 'n' || next == 'N' ? ' ' : next);
    i = backslash + 2;
  }
  return result;
}

// --- property readers ------------------------------------------------------------------------

void iCalBase::setSummary(std::string_view text) {
  constexpr std::string_view kCharset = "CHARSET=UTF-8:";
  // addProperty has already cut off everything up to the first colon, so this applies only when
  // the remaining text itself begins with the prefix.
  if (startsWith(text, kCharset)) text.remove_prefix(kCharset.size());
  summary_ = removeEscapeCharacters(text);
}

// Looks for a keyword followed by a number and a unit, and sets the special event duration from
// them. Without the keyword both duration fields keep their values.
void iCalBase::setDescription(std::string_view text) {
  // Unescaping makes a '+' only out of a '+': a text without one holds no keyword.
  if (text.find('+') == std::string_view::npos) return;
  std::string lower = removeEscapeCharacters(text);
  // Only A to Z are lowered, so the bytes of multi-byte UTF-8 characters pass unchanged and the
  // keyword matches in either case.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
  });
  constexpr std::string_view kKeyword = "tdw++";
  auto found = lower.find(kKeyword);
  if (found == std::string::npos) return;

  // The tokens are views into lower, which must not change while they are in use.
  std::vector<std::string_view> tokens;
  std::string_view after = std::string_view(lower).substr(found + kKeyword.size());
  for (std::string_view::size_type start = 0;;) {
    auto space = after.find(' ', start);
    tokens.push_back(after.substr(
        start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }

  // A space right after the keyword makes the first token empty, and the number is then the second
  // one. Only one such token is skipped.
  std::size_t numberIndex = tokens.front().empty() ? 1 : 0;
  // The number and one token after it are required. The bare keyword gives a single empty token,
  // so the event gets 12 months.
  if (tokens.size() < numberIndex + 2) {
    specialEventDurationMonths_ = 12;
    return;
  }
  std::string_view numberToken = tokens[numberIndex];
  int number = integerValue(numberToken);
  if (number < 1 || number > 99) {
    specialEventDurationMonths_ = 12;
    return;
  }
  char unit = 0;
  char last = numberToken.empty() ? 0 : numberToken.back();
  // A unit letter at the end of the number comes first, otherwise the first letter of the next
  // token decides: "tdw++ 10 days" gives 10 days and "tdw++ 3 weeks" gives 21.
  if (last == 'd' || last == 'w' || last == 'm')
    unit = last;
  else if (!tokens[numberIndex + 1].empty())
    unit = tokens[numberIndex + 1].front();

  // Both are cleared so that at most one is set afterwards; an unknown unit leaves both at 0.
  specialEventDurationDays_ = 0;
  specialEventDurationMonths_ = 0;
  if (unit == 'd')
    specialEventDurationDays_ = number;
  else if (unit == 'w')
    specialEventDurationDays_ = 7 * number;
  else if (unit == 'm')
    specialEventDurationMonths_ = number;
}

void iCalBase::addExdate(std::vector<std::string> fields) {
  // A value may list several dates separated by commas; each is read with the line's
  // parameters, so that every excluded occurrence stays excluded.
  std::size_t valueIndex = 0;
  if (!fields.empty() && (startsWith(fields.front(), "TZID=") || fields.front() == "VALUE=DATE"))
    valueIndex = 1;
  // A parameter with no value after it excludes nothing.
  if (valueIndex >= fields.size()) return;
  const std::string& value = fields[valueIndex];
  for (std::string::size_type start = 0;;) {
    auto comma = value.find(',', start);
    std::vector<std::string> single;  // the parameter, if any, and one date
    // getDateFrom erases the parameter from the list it gets, so each date needs a fresh copy of
    // it.
    if (valueIndex == 1) single.push_back(fields.front());
    single.push_back(
        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // An entry that gives no date is skipped and the rest of the list is still read.
    if (auto date = getDateFrom(single)) exdates_.push_back(*date);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void iCalBase::addDatestart(std::vector<std::string> fields) {
  dateStart_ = getDateFrom(fields);
  // getDateFrom has removed a leading parameter, so the front is the value. Eight characters, as
  // in 20240102, mean a date without a time.
  allDayEvent_ = !fields.empty() && fields.front().size() == 8;
}

void iCalBase::addDateend(std::vector<std::string> fields) {
  dateEnd_ = getDateFrom(fields);
  // Needs the start to be read already. When DTEND comes first the duration stays 0 and
  // getDuration works it out later. A duration already set is kept.
  if (duration_ == 0 && dateEnd_ && dateStart_) duration_ = dateEnd_->secondsSince(*dateStart_);
}

void iCalBase::addDuration(const std::vector<std::string>& fields) {
  // Replaces a length taken from DTEND. A text that cannot be read stores 0, which counts as not
  // set.
  duration_ = fields.empty() ? 0 : getDurationFrom(fields.front());
}

void iCalBase::addRecurrenceDate(std::vector<std::string> fields) {
  recurrenceDate_ = getDateFrom(fields);
}

// --- accessors -------------------------------------------------------------------------------

std::string iCalBase::title() const {
  return summary_;
}

const std::string& iCalBase::uidText() const {
  // Static, because the caller gets a reference that must outlive the call.
  static const std::string kEmpty;
  return uid_ ? *uid_ : kEmpty;
}

double iCalBase::getDuration() const {
  double seconds = duration_;
  if (seconds == 0) {
    if (!dateEnd_ || !dateStart_) return 0;
    // Only a length worked out here is made positive; a stored negative duration is returned with
    // its sign.
    seconds = std::fabs(dateEnd_->secondsSince(*dateStart_));
  }
  // A one-day event gives 86400 - 1 = 86399 seconds, so it ends within its last day and not at the
  // next midnight. A component without any length has returned 0 above.
  return allDayEvent_ ? seconds - 1 : seconds;
}

// The theme pointer may be null, so this and the other colour accessors check it on each call and
// fall back to the static defaults.
Colour iCalBase::summaryTextColour() const {
  return calendarColours_ ? calendarColours_->summaryTextColour()
                          : CalendarColours::summaryTextColourDefault();
}

Colour iCalBase::borderColour() const {
  return calendarColours_ ? calendarColours_->borderColour()
                          : CalendarColours::borderColourDefault();
}

Colour iCalBase::hourTextColour() const {
  return calendarColours_ ? calendarColours_->hourTextColour()
                          : CalendarColours::hourTextColourDefault();
}

Colour iCalBase::gradientStart() const {
  return calendarColours_ ? calendarColours_->gradientStart()
                          : CalendarColours::gradientStartDefault();
}

Colour iCalBase::gradientEnd() const {
  return calendarColours_ ? calendarColours_->gradientEnd() : CalendarColours::gradientEndDefault();
}

// --- queries: components that are neither events nor todos answer nothing -------------------

void iCalBase::getEventsBetween(const CalendarDate&, const CalendarDate&, DataEventList&) {}

void iCalBase::getSpecialEventsBetween(const CalendarDate&, const CalendarDate&, DataEventList&) {}

void iCalBase::getTodosCalendarInto(TodoList&) {}

}  // namespace tw
