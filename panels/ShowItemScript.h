// ShowItemScript: the scripts that show a cell's item in iCal, with the store's texts as literals.
#pragma once

#include <string>
#include <string_view>

namespace tw {

struct ShowItemScript {
  // The item script: three "%@" placeholders for the calendar key, the kind of item ("events",
  // "todos") and the item's uid, each filled with a string literal (quotes included).
  static const std::string& scriptTextFormat();
  // The date script: one "%@" for the occurrence's date in the locale's "%x" form, inside
  // the date's string literal.
  static const std::string& scriptTextFormatForRecurringEvents();

  // The text as an AppleScript string literal: in double quotes, with every backslash and
  // double quote preceded by a backslash, so that whatever it holds stays text.
  static std::string stringLiteral(std::string_view text);
  // The text with its literal's quotes left off.
  static std::string escaped(std::string_view text);

  // The item script for the calendar key, the kind of item and the uid.
  static std::string itemScript(std::string_view calendarKey, std::string_view item,
                                std::string_view uid);
  // The date script for a date text.
  static std::string recurringEventScript(std::string_view dateText);

  // The format with each "%@" replaced by the next value in turn; values are not looked into
  // for further placeholders.
  static std::string fill(std::string_view format, std::initializer_list<std::string_view> values);
};

}  // namespace tw
