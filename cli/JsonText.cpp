#include "cli/JsonText.h"

namespace tw {

std::string JsonText::dump(const Value& value, int indent) {
  try {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (...) {
    return "null";  // nothing in Tidewell's output can fail to be written; kept as a last guard
  }
}

JsonText::Value JsonText::textOrNull(const std::string* text) {
  if (!text) return nullptr;
  return *text;
}

void JsonText::appendString(std::string& out, std::string_view text) {
  bool plain = true;
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  if (plain) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += dump(Value(std::string(text)));
}

}  // namespace tw
