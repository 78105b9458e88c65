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

void JsonArrayWriter::beginObject() {
  out_ += anyObject_ ? "," : "[";
  if (indent_ >= 0) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_), ' ');
  }
  out_ += '{';
  anyObject_ = true;
  anyMember_ = false;
}

void JsonArrayWriter::endObject() {
  if (anyMember_ && indent_ >= 0) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_), ' ');
  }
  out_ += '}';
}

void JsonArrayWriter::key(std::string_view name) {
  if (anyMember_) out_ += ',';
  if (indent_ >= 0) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_) * 2, ' ');
  }
  JsonText::appendString(out_, name);
  out_ += indent_ >= 0 ? ": " : ":";
  anyMember_ = true;
}

void JsonArrayWriter::member(std::string_view name, const std::string* text) {
  key(name);
  if (text)
    JsonText::appendString(out_, *text);
  else
    out_ += "null";
}

void JsonArrayWriter::member(std::string_view name, bool value) {
  key(name);
  out_ += value ? "true" : "false";
}

void JsonArrayWriter::finish() {
  if (!anyObject_) {
    out_ += "[]";
    return;
  }
  if (indent_ >= 0) out_ += '\n';
  out_ += ']';
}

}  // namespace tw
