/*
 * Turns the content lines of one calendar component into typed fields and answers questions about
 * its length and occurrences. addProperty picks a reader by the start of the line: free text is
 * taken whole after the first unquoted colon, while dates, durations and rules are cut into fields
 * first. Date lines share one path, in which parameterCount finds where the value begins,
 * readDateParameters collects zone and type, and dateFromValue builds the date. Start, end and
 * duration are stored separately and may arrive in different orders, so dropEndBeforeStart has to
 * run after the last line and before lengths are asked for. Data that only recurring components
 * need lives in a separate block, created when something is first stored in it.
 */
#include "calendar/Component.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "calendar/Alarm.h"
#include "calendar/CalendarColours.h"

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
  // Jumping to the closing quote hides colons inside a quoted parameter: in SUMMARY;X="a:b":Hi the
  // colon before Hi is found, not the one between a and b.
  for (std::string_view::size_type i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      auto close = closingQuote(line, i);
      if (close != std::string_view::npos) i = close;
    } else if (line[i] == ':') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Only text is folded, and only its ASCII letters, so the second argument must already be in upper
// case or nothing will match.
bool equalsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// Calls each with every comma-separated piece of a value that lists several (an empty value is
// one empty piece).
template <typename Each>
void forEachListed(std::string_view value, Each each) {
  // A comma at the end yields a last empty piece, and "a,,b" yields three pieces. The npos test
  // has to come before start is advanced, because npos + 1 wraps to 0 and the loop would begin
  // again.
  for (std::string_view::size_type start = 0;;) {
    auto comma = value.find(',', start);
    each(value.substr(start,
                      comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

}  // namespace

Component::Component() = default;

Component::Component(std::shared_ptr<CalendarColours> colours)
    : calendarColours_(std::move(colours)) {}

// Two members are left at their defaults: exhausted_ and allDayDays_. The latter is a cache that
// the const method allDayDays may be filling on another thread during the copy, so it must not be
// read here; the copy works it out again on demand.
Component::Component(const Component& read, std::shared_ptr<CalendarColours> colours)
    : summary_(read.summary_),
      uid_(read.uid_),
      location_(read.location_),
      file_(read.file_),
      allDayEvent_(read.allDayEvent_),
      calendarColours_(std::move(colours)),
      specialEventDurationDays_(read.specialEventDurationDays_),
      specialEventDurationMonths_(read.specialEventDurationMonths_),
      dateStart_(read.dateStart_),
      dateEnd_(read.dateEnd_),
      duration_(read.duration_),
      durationFromProperty_(read.durationFromProperty_),
      rangeThisAndFuture_(read.rangeThisAndFuture_),
      alarms_(read.alarms_),
      sequence_(read.sequence_),
      rFrequency_(read.rFrequency_),
      rInterval_(read.rInterval_),
      rCount_(read.rCount_),
      rOrdWeek_(read.rOrdWeek_),
      rIsByDays_(read.rIsByDays_),
      rDays_(read.rDays_),
      rWeekDayStart_(read.rWeekDayStart_) {
  // The overrides are linked to the copy anew.
  if (read.recurrence_) {
    // The copy owns its own block, so exclusions or listed dates added to one component later do
    // not show up in the other.
    recurrence_ = std::make_unique<Recurrence>(*read.recurrence_);
    recurrence_->recurrenceEvents.clear();
  }
}

Component::~Component() = default;

const Component::Recurrence& Component::emptyParts() {
  // One constant object serves every component without a block. A reference obtained through
  // parts() at that stage keeps pointing here after recurrence() makes a block, so ask the
  // accessor again after adding anything.
  static const Recurrence kEmpty;
  return kEmpty;
}

std::shared_ptr<Component> Component::copyAsRead(std::shared_ptr<CalendarColours>) const {
  return nullptr;
}

// --- reading ---------------------------------------------------------------------------------

std::vector<std::string> Component::splitFields(std::string_view line) {
  // DTSTART;TZID=Europe/Berlin:20240101T090000 becomes DTSTART, TZID=Europe/Berlin and
  // 20240101T090000. The result no longer tells which separator made a cut, which is why
  // parameterCount goes back to the line itself.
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
        // Both quotes stay in the field, so a quoted TZID reaches zoneForTzid with them and is
        // stripped there.
        current.append(line.substr(special, close - special + 1));
        i = close + 1;
      } else {
        current.push_back('"');
      }
      continue;
    }
    fields.push_back(std::move(current));
    // A moved-from string has no guaranteed content, so it is emptied before the next field is
    // collected.
    current.clear();
  }
  // The last field is added even when empty: "A:" gives "A" and "". The result therefore has at
  // least one field, and addProperty may call front() on it.
  fields.push_back(std::move(current));
  return fields;
}

void Component::addProperty(const std::string& line) {
  std::string_view text(line);
  // Every name read below starts with one of these letters.
  if (text.empty() || std::string_view("SUDERL").find(text.front()) == std::string_view::npos)
    return;
  if (startsWith(text, "SEQUENCE")) {
    auto colon = firstColonOutsideQuotes(text);
    if (colon != std::string_view::npos) sequence_ = integerValue(text.substr(colon + 1));
    return;
  }
  // Free text does not go through splitFields, which would also cut at the colons and semicolons
  // of the text itself, as in LOCATION:Room 4; door 12:30.
  if (startsWith(text, "LOCATION")) {
    auto colon = firstColonOutsideQuotes(text);
    if (colon != std::string_view::npos) location_ = removeEscapeCharacters(text.substr(colon + 1));
    return;
  }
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
  constexpr std::string_view kFieldNames[] = {"EXDATE", "DTSTART",       "DTEND", "DURATION",
                                              "RRULE",  "RECURRENCE-ID", "RDATE"};
  // A name has to appear in this list, and its first letter in the letter test at the top, before
  // a branch for it further down can be reached.
  if (std::none_of(std::begin(kFieldNames), std::end(kFieldNames),
                   [text](std::string_view name) { return startsWith(text, name); }))
    return;

  std::vector<std::string> fields = splitFields(text);
  // A single field means the line had no separator outside quotes, so there is nothing after the
  // name to read.
  if (fields.size() < 2) return;
  const std::string& name = fields.front();
  // Only the fields from the second on are moved out and the vector keeps its size, so the
  // reference name stays valid for the tests below.
  std::vector<std::string> rest(std::make_move_iterator(fields.begin() + 1),
                                std::make_move_iterator(fields.end()));
  if (startsWith(name, "DURATION")) {
    addDuration(rest);
    return;
  }
  if (startsWith(name, "RRULE")) {
    addRRule(std::move(rest));
    return;
  }
  // A date property's parameters are the pieces before the value's ':'; without that ':' the
  // line has no value.
  const std::optional<std::size_t> parameters = parameterCount(text);
  // The count is taken from the uncut line. DTSTART;TZID=Europe/Berlin:20240101T090000 gives 1, so
  // rest[0] is the parameter and rest[1] the value; DTSTART:20240101 gives 0 and rest[0] is the
  // value.
  if (!parameters) return;
  if (startsWith(name, "EXDATE"))
    addExdate(std::move(rest), parameters);
  else if (startsWith(name, "DTSTART"))
    addDatestart(std::move(rest), parameters);
  else if (startsWith(name, "DTEND"))
    addDateend(std::move(rest), parameters);
  else if (startsWith(name, "RECURRENCE-ID"))
    addRecurrenceDate(std::move(rest), parameters);
  else if (startsWith(name, "RDATE"))
    addRdate(std::move(rest), parameters);
}

void Component::addAlarm(std::shared_ptr<Alarm> alarm) {
  if (alarm) alarms_.push_back(std::move(alarm));
}

void Component::addRecurrenceEvent(std::shared_ptr<Component> component) {
  // Null is turned away before recurrence() is called, so it does not create a block for nothing.
  if (!component) return;
  auto& overrides = recurrence().recurrenceEvents;
  if (overrides.empty()) overrides.reserve(1);
  overrides.push_back(std::move(component));
}

// --- value readers ---------------------------------------------------------------------------

std::int32_t Component::integerValue(std::string_view text) {
  std::string_view::size_type i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at 2147483648, one above INT_MAX, keeps the next multiplication by ten far
    // from overflow however many digits follow. The extra one lets "-2147483648" come out exactly,
    // while "2147483648" is clamped to 2147483647 at the end.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

TimeZone Component::zoneForTzid(std::string_view name) {
  if (name.empty()) return TimeZone::defaultZone();
  // The name is tried exactly as written first; each later step runs only when the ones before it
  // found no zone.
  if (auto zone = TimeZone::lookup(name)) return *zone;

  // Parameter values may be quoted; the quotes are not part of the zone's name.
  std::string_view bare = name;
  if (bare.size() >= 2 && bare.front() == '"' && bare.back() == '"')
    bare = bare.substr(1, bare.size() - 2);
  if (bare.empty()) return TimeZone::defaultZone();
  // Looked up again only if quotes were removed, since otherwise the same name has just failed.
  if (bare.size() != name.size())
    if (auto zone = TimeZone::lookup(bare)) return *zone;

  // Outlook and Exchange write Windows zone names ("W. Europe Standard Time").
  if (auto olson = TimeZone::olsonIdForWindowsName(bare))
    if (auto zone = TimeZone::lookup(*olson)) return *zone;

  // Mozilla and libical prefix the Olson id with a path of their own
  // ("/mozilla.org/20070129_1/Europe/Berlin"): take the longest trailing id the database knows.
  if (bare.front() == '/') {
    // Going from the first slash to the last tries longer tails first: for the path above,
    // "mozilla.org/20070129_1/Europe/Berlin", then "20070129_1/Europe/Berlin", then
    // "Europe/Berlin", which is found before "Berlin" is tried. A slash at the very end leaves an
    // empty tail and stops the search.
    for (auto slash = bare.find('/'); slash != std::string_view::npos;
         slash = bare.find('/', slash + 1)) {
      std::string_view tail = bare.substr(slash + 1);
      if (tail.empty()) break;
      if (auto zone = TimeZone::lookup(tail)) return *zone;
    }
  }
  // The name is reported as written, quotes included, and the date is still read, in the default
  // zone.
  TimeZone::reportUnknown(name);
  return TimeZone::defaultZone();
}

std::optional<std::size_t> Component::parameterCount(std::string_view line) {
  // Each parameter is introduced by one semicolon, so counting them up to the colon counts the
  // parameters. Quotes must be skipped exactly as in splitFields, or the count would point at the
  // wrong field.
  std::size_t semicolons = 0;
  for (std::string_view::size_type i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      auto close = closingQuote(line, i);
      if (close != std::string_view::npos) i = close;
    } else if (line[i] == ';') {
      ++semicolons;
    } else if (line[i] == ':') {
      return semicolons;
    }
  }
  return std::nullopt;
}

Component::DateParameters Component::readDateParameters(const std::vector<std::string>& fields,
                                                        std::size_t count) {
  // tzid is a view into fields, so the result may be used only while those strings stay alive and
  // unchanged. When a parameter is repeated the last one wins.
  DateParameters parameters;
  for (std::size_t i = 0; i < count && i < fields.size(); ++i) {
    std::string_view field = fields[i];
    auto equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = field.substr(0, equals);
    std::string_view value = field.substr(equals + 1);
    if (equalsIgnoringCase(name, "TZID")) {
      parameters.tzid = value;
      parameters.haveTzid = true;
    } else if (equalsIgnoringCase(name, "VALUE")) {
      parameters.dateOnly = equalsIgnoringCase(value, "DATE");
    }
  }
  return parameters;
}

std::optional<CalendarDate> Component::dateFromValue(std::string_view value,
                                                     const DateParameters& parameters) {
  // Eight characters are the least that hold year, month and day. The test also makes back() below
  // valid and drops the empty pieces that a list such as "20240101," produces.
  if (value.size() < 8) return std::nullopt;
  // A trailing Z takes precedence over a TZID: the named zone is looked up only for a value that
  // has a time and no Z.
  const bool utc = value.back() == 'Z';
  // With VALUE=DATE a time that is present anyway is ignored and the hour, minute and second stay
  // 0.
  const bool bareDate = parameters.dateOnly || value.size() == 8;

  int year = integerValue(value.substr(0, 4));
  int month = integerValue(value.substr(4, 2));
  int day = integerValue(value.substr(6, 2));
  int hour = 0, minute = 0, second = 0;
  // Each length test makes sure both digits are there before they are read. "20240315T0930" has 13
  // characters, so it gives hour 9 from position 9, minute 30 from position 11 and second 0.
  if (!bareDate && value.size() > 10 && value[8] == 'T') {
    hour = integerValue(value.substr(9, 2));
    if (value.size() > 12) minute = integerValue(value.substr(11, 2));
    if (value.size() > 14) second = integerValue(value.substr(13, 2));
  }
  // A date names a day wherever it is read: local midnight, whatever zone a TZID gives.
  TimeZone zone = bareDate || !(utc || parameters.haveTzid)
                      ? TimeZone::defaultZone()
                      : (utc ? TimeZone::utc() : zoneForTzid(parameters.tzid));
  return CalendarDate::fromFields(year, month, day, hour, minute, second, zone);
}

std::size_t Component::leadingParameterCount(const std::vector<std::string>& fields) {
  // Counting stops at the first field without a '='. If every field holds one, the count equals
  // the number of fields, which the date readers treat as a line without a value.
  std::size_t count = 0;
  while (count < fields.size() && fields[count].find('=') != std::string::npos) ++count;
  return count;
}

std::optional<CalendarDate> Component::getDateFrom(std::vector<std::string>& fields) {
  return getDateFrom(fields, leadingParameterCount(fields));
}

std::optional<CalendarDate> Component::getDateFrom(std::vector<std::string>& fields,
                                                   std::size_t parameterCount) {
  // No field is left to be the value; the parameters are removed all the same, so fields ends up
  // empty.
  if (parameterCount >= fields.size()) {
    fields.clear();
    return std::nullopt;
  }
  // Read before the parameters are taken off: the parameters are views into the fields.
  auto date = dateFromValue(fields[parameterCount], readDateParameters(fields, parameterCount));
  fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(parameterCount));
  return date;
}

double Component::getDurationFrom(std::string_view text) {
  // The shortest duration with a number has three characters, as in "P1D". It also means that
  // text[i] below stays in range after one or two signs are skipped.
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
  // Digits build up n until a unit letter adds it to the total: "PT1H30M" gives 3600 + 1800 =
  // 5400, and "-P1DT2H" gives -(86400 + 7200) = -93600. The 'T' is merely skipped, so M counts as
  // minutes on either side of it.
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == 'T') continue;
    if (c >= '0' && c <= '9') {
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
    // Starting again from 0 after every letter keeps one number from running into the next. An
    // unknown letter thus discards its number, and digits without a letter after them add nothing.
    n = 0;
  }
  return negative ? -total : total;
}

std::string Component::removeEscapeCharacters(std::string_view text) {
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
    // An escaped line break becomes a space, which keeps the text on one line; another escaped
    // character stands for itself, so "a\, b\nc" reads "a, b c".
    result.push_back(next == 'n' || next == 'N' ? ' ' : next);
    // Skipping both characters keeps a doubled backslash from escaping what follows it: two
    // backslashes and an n give one backslash and an n.
    i = backslash + 2;
  }
  return result;
}

// --- property readers ------------------------------------------------------------------------

void Component::setSummary(std::string_view text) {
  constexpr std::string_view kCharset = "CHARSET=UTF-8:";
  // This handles the marker at the start of the value, as in SUMMARY:CHARSET=UTF-8:Lunch. Written
  // as a parameter, after a semicolon, it has already been cut off at the colon by addProperty.
  if (startsWith(text, kCharset)) text.remove_prefix(kCharset.size());
  summary_ = removeEscapeCharacters(text);
}

void Component::setDescription(std::string_view text) {
  // Unescaping makes a '+' only out of a '+': a text without one holds no keyword.
  if (text.find('+') == std::string_view::npos) return;
  std::string lower = removeEscapeCharacters(text);
  // Only ASCII capitals change and the other bytes pass through, so multi-byte characters are not
  // damaged.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
  });
  constexpr std::string_view kKeyword = "tdw++";
  auto found = lower.find(kKeyword);
  if (found == std::string::npos) return;

  std::vector<std::string_view> tokens;
  // The tokens are views into lower, which must not be modified or moved while they are in use.
  std::string_view after = std::string_view(lower).substr(found + kKeyword.size());
  for (std::string_view::size_type start = 0;;) {
    auto space = after.find(' ', start);
    tokens.push_back(after.substr(
        start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }

  // A space right after the keyword makes the first token empty, so the number is the second one.
  // "tdw++ 3 weeks" gives "", "3", "weeks" and leads to 21 days; "tdw++3 weeks" has its number in
  // the first token and gives the same.
  std::size_t numberIndex = tokens.front().empty() ? 1 : 0;
  if (tokens.size() < numberIndex + 2) {
    specialEventDurationMonths_ = 12;
    return;
  }
  std::string_view numberToken = tokens[numberIndex];
  int number = integerValue(numberToken);
  // Text that is not a number reads as 0 and so lands here too, giving the same twelve months as a
  // keyword with too little after it.
  if (number < 1 || number > 99) {
    specialEventDurationMonths_ = 12;
    return;
  }
  char unit = 0;
  // A unit attached to the number, as in "10d", is preferred over the first letter of the next
  // token.
  char last = numberToken.empty() ? 0 : numberToken.back();
  if (last == 'd' || last == 'w' || last == 'm')
    unit = last;
  else if (!tokens[numberIndex + 1].empty())
    unit = tokens[numberIndex + 1].front();

  // Both are cleared so that only the unit found below counts. With an unknown unit both remain 0.
  specialEventDurationDays_ = 0;
  specialEventDurationMonths_ = 0;
  if (unit == 'd')
    specialEventDurationDays_ = number;
  else if (unit == 'w')
    specialEventDurationDays_ = 7 * number;
  else if (unit == 'm')
    specialEventDurationMonths_ = number;
}

void Component::addExdate(std::vector<std::string> fields, std::optional<std::size_t> parameters) {
  // A value may list several dates separated by commas; each is read with the line's
  // parameters, so that every excluded occurrence stays excluded.
  const std::size_t count = parameters ? *parameters : leadingParameterCount(fields);
  if (count >= fields.size()) return;
  const DateParameters read = readDateParameters(fields, count);
  // The pieces and the TZID in read are views into fields, so fields must stay as it is during the
  // loop. The block of recurrence parts is created only once a date has actually been read.
  forEachListed(fields[count], [&](std::string_view piece) {
    if (auto date = dateFromValue(piece, read)) recurrence().exdates.push_back(*date);
  });
}

void Component::addDatestart(std::vector<std::string> fields,
                             std::optional<std::size_t> parameters) {
  const std::size_t count = parameters ? *parameters : leadingParameterCount(fields);
  if (count >= fields.size()) {
    dateStart_.reset();
    allDayEvent_ = false;
    return;
  }
  const DateParameters read = readDateParameters(fields, count);
  // The cached day count was derived from the former start and is no longer valid.
  allDayDays_ = -1;
  dateStart_ = dateFromValue(fields[count], read);
  // A value of eight characters is a whole day even without VALUE=DATE. With that parameter a
  // longer value counts as well, provided a date could be read from it.
  allDayEvent_ = fields[count].size() == 8 || (read.dateOnly && dateStart_);
}

void Component::addDateend(std::vector<std::string> fields, std::optional<std::size_t> parameters) {
  dateEnd_ = getDateFrom(fields, parameters ? *parameters : leadingParameterCount(fields));
  allDayDays_ = -1;
  // An end at 10:30 after a start at 09:00 stores 5400. A length already set is kept, and if the
  // start has not been read yet, duration_ stays 0 and getDuration takes the difference later.
  // durationFromProperty_ is left alone, so allDayDays can still go by the two dates.
  if (duration_ == 0 && dateEnd_ && dateStart_) duration_ = dateEnd_->secondsSince(*dateStart_);
}

void Component::addDuration(const std::vector<std::string>& fields) {
  duration_ = fields.empty() ? 0 : getDurationFrom(fields.front());
  // From here on allDayDays goes by the duration even when there is an end date, and a length that
  // addDateend had derived has been replaced.
  durationFromProperty_ = true;
  allDayDays_ = -1;
}

void Component::addRdate(std::vector<std::string> fields, std::optional<std::size_t> parameters) {
  const std::size_t count = parameters ? *parameters : leadingParameterCount(fields);
  if (count >= fields.size()) return;
  const DateParameters read = readDateParameters(fields, count);
  forEachListed(fields[count], [&](std::string_view piece) {
    // A period is its start, a '/', and its end or its duration.
    auto slash = piece.find('/');
    // Without a slash substr takes the whole piece, so plain dates and the starts of periods are
    // read alike.
    if (auto date = dateFromValue(piece.substr(0, slash), read)) {
      std::optional<double> seconds;
      if (slash != std::string_view::npos) {
        std::string_view second = piece.substr(slash + 1);
        // A sign may stand before the 'P', so it is stepped over to tell a duration from an end
        // date. "20240101T090000Z/PT1H" lists a length of 3600 seconds, and an end of
        // 20240101T103000Z would give 5400. If the second half cannot be read, the start is still
        // listed, without a length.
        const std::size_t p = !second.empty() && (second[0] == '+' || second[0] == '-') ? 1 : 0;
        if (p < second.size() && second[p] == 'P') {
          seconds = getDurationFrom(second);
        } else if (auto end = dateFromValue(second, read)) {
          seconds = end->secondsSince(*date);
        }
      }
      recurrence().rdates.push_back(ListedDate{*date, seconds});
    }
  });
}

void Component::addRecurrenceDate(std::vector<std::string> fields,
                                  std::optional<std::size_t> parameters) {
  const std::size_t count = parameters ? *parameters : leadingParameterCount(fields);
  rangeThisAndFuture_ = false;
  // This has to run before getDateFrom, which removes the parameters from fields.
  for (std::size_t i = 0; i < count && i < fields.size(); ++i)
    if (equalsIgnoringCase(fields[i], "RANGE=THISANDFUTURE")) rangeThisAndFuture_ = true;
  recurrence().recurrenceDate = getDateFrom(fields, count);
}

// --- accessors -------------------------------------------------------------------------------

std::string Component::title() const {
  return summary_;
}

const std::string& Component::uidText() const {
  static const std::string kEmpty;
  return uid_ ? *uid_ : kEmpty;
}

std::string Component::file() const {
  return file_ ? std::string(file_.get()) : std::string();
}

Component::SharedPath Component::sharedPath(std::string_view path) {
  // make_shared zero-fills the array, so the extra character is already the terminator that file()
  // relies on.
  std::shared_ptr<char[]> block = std::make_shared<char[]>(path.size() + 1);
  std::memcpy(block.get(), path.data(), path.size());
  return block;
}

double Component::getDuration() const {
  double seconds = duration_;
  if (seconds == 0) {
    if (!dateEnd_ || !dateStart_) return 0;
    // Reached when no length was stored, for example because the end was read before the start.
    seconds = std::fabs(dateEnd_->secondsSince(*dateStart_));
  }
  // A whole day of 86400 seconds gives 86399, so it ends within its own day. An all-day component
  // whose end equals its start would give -1 here, which is one reason why dropEndBeforeStart has
  // to come first.
  return allDayEvent_ ? seconds - 1 : seconds;
}

bool Component::dropEndBeforeStart() {
  if (!dateStart_) return false;
  const bool endBefore = (dateEnd_ && dateEnd_->isEarlierThan(*dateStart_)) || duration_ < 0;
  const bool allDayWithoutLength =
      allDayEvent_ && dateEnd_ && !durationFromProperty_ && !dateEnd_->isLaterThan(*dateStart_);
  if (!endBefore && !allDayWithoutLength) return false;
  dateEnd_.reset();
  // addDateend may have stored the negative difference as the duration, so dropping the end alone
  // would leave a negative length behind.
  duration_ = 0;
  durationFromProperty_ = false;
  allDayDays_ = -1;
  // False does not mean that nothing changed: an all-day end equal to its start is dropped too,
  // but not reported as lying before it.
  return endBefore;
}

int Component::allDayDays() const {
  // Only -1 means not worked out yet; 0 is a real answer that is cached as well.
  if (allDayDays_ >= 0) return allDayDays_;
  int days = 0;
  if (dateStart_) {
    if (dateEnd_ && !durationFromProperty_) {
      // Subtracting day numbers instead of dividing seconds keeps a day of 23 or 25 hours counting
      // as one.
      days = std::abs(dateEnd_->dayOfCommonEra() - dateStart_->dayOfCommonEra());
    } else if (duration_ != 0 && std::fmod(duration_, 86'400) == 0 &&
               std::fabs(duration_) <= 86'400.0 * 1'000'000) {
      // Three days stored as 259200 seconds give 3, while 90000 seconds is no whole number of days
      // and leaves 0. The limit of a million days keeps the cast within an int.
      days = static_cast<int>(std::fabs(duration_) / 86'400);
    }
  }
  allDayDays_ = days;
  return days;
}

CalendarDate Component::occurrenceEnd(const CalendarDate& start) const {
  // Two days from 10 March give midnight on 12 March less a second, 23:59:59 on the 11th. The day
  // passed on may exceed the month, as in 30 January plus 3, and fromFields is relied on to carry
  // it over. Without a whole number of days the elapsed seconds below decide.
  if (allDayEvent_) {
    if (const int days = allDayDays(); days > 0)
      return CalendarDate::fromFields(start.year(), start.month(), start.day() + days, 0, 0, 0,
                                      start.zone())
          .addingSeconds(-1);
  }
  return start.addingSeconds(getDuration());
}

bool Component::namesOccurrence(const CalendarDate& date, const CalendarDate& start) const {
  if (!allDayEvent_) return date == start;
  // An EXDATE of 20240315T000000Z thus names an all-day occurrence that starts on 15 March in
  // local time, although the two instants may differ.
  return date.day() == start.day() && date.month() == start.month() && date.year() == start.year();
}

// calendarColours_ is null after default construction, so this and the other colour getters test
// it before use.
Colour Component::summaryTextColour() const {
  return calendarColours_ ? calendarColours_->summaryTextColour()
                          : CalendarColours::summaryTextColourDefault();
}

Colour Component::borderColour() const {
  return calendarColours_ ? calendarColours_->borderColour()
                          : CalendarColours::borderColourDefault();
}

Colour Component::hourTextColour() const {
  return calendarColours_ ? calendarColours_->hourTextColour()
                          : CalendarColours::hourTextColourDefault();
}

Colour Component::gradientStart() const {
  return calendarColours_ ? calendarColours_->gradientStart()
                          : CalendarColours::gradientStartDefault();
}

Colour Component::gradientEnd() const {
  return calendarColours_ ? calendarColours_->gradientEnd() : CalendarColours::gradientEndDefault();
}

// --- queries: components that are neither events nor todos answer nothing -------------------

void Component::getEventsBetween(const CalendarDate&, const CalendarDate&, OccurrenceList&) {}

void Component::getSpecialEventsBetween(const CalendarDate&, const CalendarDate&, OccurrenceList&) {
}

void Component::getTodosCalendarInto(TodoList&) {}

}  // namespace tw
