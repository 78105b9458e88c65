#include "calendar/Alarm.h"

#include <cmath>

#include "calendar/Todo.h"

namespace tw {
namespace {

bool equalsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The property's name: the line up to its first ';' or ':'.
std::string_view nameOf(std::string_view line) {
  return line.substr(0, line.find_first_of(";:"));
}

}  // namespace

Alarm::Alarm() = default;
Alarm::~Alarm() = default;

std::optional<double> Alarm::parseDuration(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] != 'P') return std::nullopt;
  ++i;
  bool inTime = false;
  bool anyPart = false;
  double total = 0;
  while (i < text.size()) {
    if (text[i] == 'T') {
      if (inTime) return std::nullopt;
      inTime = true;
      ++i;
      continue;
    }
    long long n = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (++digits > 12) return std::nullopt;
      n = n * 10 + (text[i++] - '0');
    }
    if (digits == 0 || i >= text.size()) return std::nullopt;
    const char unit = text[i++];
    double seconds;
    if (!inTime && unit == 'W')
      seconds = 604'800;
    else if (!inTime && unit == 'D')
      seconds = 86'400;
    else if (inTime && unit == 'H')
      seconds = 3'600;
    else if (inTime && unit == 'M')
      seconds = 60;
    else if (inTime && unit == 'S')
      seconds = 1;
    else
      return std::nullopt;
    total += static_cast<double>(n) * seconds;
    anyPart = true;
  }
  if (!anyPart) return std::nullopt;
  return negative ? -total : total;
}

void Alarm::addProperty(const std::string& line) {
  const std::string_view name = nameOf(line);
  const bool trigger = equalsIgnoringCase(name, "TRIGGER");
  const bool action = equalsIgnoringCase(name, "ACTION");
  const bool repeat = equalsIgnoringCase(name, "REPEAT");
  const bool duration = equalsIgnoringCase(name, "DURATION");
  if (!trigger && !action && !repeat && !duration) {
    Component::addProperty(line);
    return;
  }
  const std::optional<std::size_t> count = parameterCount(line);
  if (!count) {
    if (trigger) haveTrigger_ = badTrigger_ = true;
    return;
  }
  std::vector<std::string> fields = splitFields(line);
  fields.erase(fields.begin());
  // The value is everything after the parameters (a date-time's ':' never cuts it: none has one).
  std::string value;
  for (std::size_t i = *count; i < fields.size(); ++i) {
    if (i > *count) value += ':';
    value += fields[i];
  }
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();

  if (action) {
    if (equalsIgnoringCase(value, "DISPLAY"))
      action_ = Action::Display;
    else if (equalsIgnoringCase(value, "AUDIO"))
      action_ = Action::Audio;
    else if (equalsIgnoringCase(value, "EMAIL"))
      action_ = Action::Email;
    else
      action_ = Action::Other;
    return;
  }
  if (repeat) {
    // Digits only, with an optional sign; anything else is a repeat that cannot be used.
    std::string_view digits(value);
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
      negative = digits[0] == '-';
      digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        negative || digits.size() > 9) {
      badRepeat_ = true;
      repeat_ = 0;
      return;
    }
    repeat_ = integerValue(digits);
    return;
  }
  if (duration) {
    repeatInterval_ = parseDuration(value).value_or(0);
    return;
  }

  // TRIGGER: RELATED=END and VALUE=DATE-TIME among its parameters.
  haveTrigger_ = true;
  badTrigger_ = false;
  offset_.reset();
  absolute_.reset();
  relatedToEnd_ = false;
  bool absolute = false;
  for (std::size_t i = 0; i < *count && i < fields.size(); ++i) {
    const std::string& parameter = fields[i];
    const auto equals = parameter.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = std::string_view(parameter).substr(0, equals);
    const std::string_view setting = std::string_view(parameter).substr(equals + 1);
    if (equalsIgnoringCase(key, "RELATED"))
      relatedToEnd_ = equalsIgnoringCase(setting, "END");
    else if (equalsIgnoringCase(key, "VALUE"))
      absolute = equalsIgnoringCase(setting, "DATE-TIME");
  }
  if (absolute) {
    DateParameters parameters = readDateParameters(fields, *count);
    // An absolute trigger is written in UTC; a bare date is not a trigger.
    if (value.size() >= 15)
      if (std::optional<CalendarDate> date = dateFromValue(value, parameters))
        absolute_ = std::make_unique<const CalendarDate>(*date);
    badTrigger_ = !absolute_;
    return;
  }
  offset_ = parseDuration(value);
  badTrigger_ = !offset_;
}

std::string Alarm::problemsLine(const ComponentList& components, std::string_view path) {
  std::size_t count = 0;
  std::string first;
  auto look = [&](const Component& component) {
    const auto* todo = dynamic_cast<const Todo*>(&component);
    const bool anchored =
        todo ? todo->dateDue() || todo->dateStart() : component.dateStart().has_value();
    for (const auto& alarm : component.alarms()) {
      if (!alarm || !alarm->shows()) continue;
      std::string reason = alarm->problem();
      if (reason.empty() && !anchored && !alarm->absoluteTrigger())
        reason =
            todo ? "an alarm on a todo without a due date" : "an alarm on an event without a start";
      if (reason.empty()) continue;
      if (count++ == 0) first = std::move(reason);
    }
  };
  for (const auto& component : components) {
    if (!component) continue;
    look(*component);
    for (const auto& replaced : component->recurrenceEvents())
      if (replaced) look(*replaced);
  }
  if (count == 0) return {};
  return "Reminders: ignoring " + std::to_string(count) + (count == 1 ? " alarm" : " alarms") +
         " in " + std::string(path) + " (" + first + ").";
}

bool Alarm::usable() const {
  return shows() && haveTrigger_ && !badTrigger_ &&
         !(offset_ && std::fabs(*offset_) > kMaximumOffset) && !badRepeat_ &&
         repeat_ <= kMaximumRepeats && !(repeat_ > 0 && repeatInterval_ <= 0) &&
         repeat_ * repeatInterval_ <= kMaximumOffset;
}

std::string Alarm::problem() const {
  if (!shows()) return {};
  if (!haveTrigger_) return "an alarm without a trigger";
  if (badTrigger_) return "a trigger that does not parse";
  if (offset_ && std::fabs(*offset_) > kMaximumOffset)
    return "a trigger more than a week from its event";
  if (badRepeat_) return "a repeat that is not a count";
  if (repeat_ > kMaximumRepeats) return "more than 100 repeats";
  if (repeat_ > 0 && repeatInterval_ <= 0) return "repeats without a duration between them";
  if (repeat_ * repeatInterval_ > kMaximumOffset) return "repeats reaching more than a week on";
  return {};
}

}  // namespace tw
