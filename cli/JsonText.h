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

// Writes an array of flat objects straight into a text, byte for byte as JsonText::dump writes
// the same value (indent 2, or -1 for one line), without a value per row.
class JsonArrayWriter {
 public:
  JsonArrayWriter(std::string& out, int indent) : out_(out), indent_(indent) {}
  void beginObject();
  void endObject();
  // A member of the open object; a null text is null.
  void member(std::string_view key, const std::string* text);
  void member(std::string_view key, bool value);
  // Ends the array (an empty one is "[]").
  void finish();

 private:
  void key(std::string_view name);

  std::string& out_;
  int indent_;
  bool anyObject_ = false;
  bool anyMember_ = false;
};

}  // namespace tw
