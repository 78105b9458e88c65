#include "shell/cli/JsonText.h"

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

}  // namespace tw
