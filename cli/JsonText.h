// JsonText: writes the command line's JSON, with invalid UTF-8 replaced and never an exception.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tw {

struct JsonText {
  using Value = nlohmann::ordered_json;  // members stay in the order they are set

  // The value as text (indent < 0: one line), bytes that are not UTF-8 written as U+FFFD.
  static std::string dump(const Value& value, int indent = -1);
  // A text member, or null when the text is none.
  static Value textOrNull(const std::string* text);

  // Appends a JSON string of the text, as dump writes it, without building a value: a text of
  // printable ASCII without quotes or backslashes goes straight in, any other through dump.
  static void appendString(std::string& out, std::string_view text);
};

}  // namespace tw
