/*
 * Builds one row of terminal output: line() sends each field through escaped(), so a line feed
 * inside a field cannot split the row, and ends the row with the only raw line feed.
 */
#include "shell/cli/HumanText.h"

#include <cstdio>

namespace tw {

std::string HumanText::escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the below-0x20 test,
    // breaking UTF-8 text.
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Four characters such as \x1b and the terminating null fill the five bytes.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

std::string HumanText::line(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += "  ";
    out += escaped(fields[i]);
  }
  out += '\n';
  return out;
}

}  // namespace tw
