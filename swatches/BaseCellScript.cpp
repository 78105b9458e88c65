#include "swatches/BaseCellScript.h"

namespace tw {

const std::string& BaseCellScript::scriptTextFormat() {
  static const std::string format =
      "tell application \"iCal\"\n"
      "activate\n"
      "set theCalendarKey to %@\n"
      "try\n"
      "set theCalendar to first calendar whose key is theCalendarKey\n"
      "on error\n"
      "set theCalendar to first calendar whose uid is theCalendarKey\n"
      "end try\n"
      "show (first %@ of theCalendar whose uid is %@)\n"
      "end tell";
  return format;
}

const std::string& BaseCellScript::scriptTextFormatForRecurringEvents() {
  static const std::string format =
      "tell application \"iCal\"\n"
      "activate\n"
      "view calendar at date \"%@ 12:00 PM\"\n"
      "end tell";
  return format;
}

std::string BaseCellScript::escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string BaseCellScript::stringLiteral(std::string_view text) {
  return "\"" + escaped(text) + "\"";
}

std::string BaseCellScript::fill(std::string_view format,
                                 std::initializer_list<std::string_view> values) {
  std::string out;
  auto value = values.begin();
  std::size_t from = 0;
  while (value != values.end()) {
    std::size_t at = format.find("%@", from);
    if (at == std::string_view::npos) break;
    out.append(format.substr(from, at - from));
    out.append(*value++);
    from = at + 2;
  }
  out.append(format.substr(from));
  return out;
}

std::string BaseCellScript::itemScript(std::string_view calendarKey, std::string_view item,
                                       std::string_view uid) {
  // The kind is a word of the script's own (an element list's name), not a literal.
  return fill(scriptTextFormat(), {stringLiteral(calendarKey), item, stringLiteral(uid)});
}

std::string BaseCellScript::recurringEventScript(std::string_view dateText) {
  return fill(scriptTextFormatForRecurringEvents(), {escaped(dateText)});
}

}  // namespace tw
