/*
 * Appends JSON punctuation as the calls arrive, with two flags telling whether the array already
 * has an object and the open object a member. The order is beginObject, the members and endObject
 * for each row, then finish once.
 */
#include "cli/JsonArrayWriter.h"

#include "cli/JsonText.h"

namespace tw {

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
  // An object without members closes on the same line, as "{}".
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
  // The first beginObject writes the opening bracket, so without an object both are still due.
  if (!anyObject_) {
    out_ += "[]";
    return;
  }
  if (indent_ >= 0) out_ += '\n';
  out_ += ']';
}

}  // namespace tw
