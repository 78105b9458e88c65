#include "cli/HumanText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>

namespace tw {

std::string HumanText::escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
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

namespace {

int codePointWidth(UChar32 c) {
  if (c == 0x200B || (c >= 0x1160 && c <= 0x11FF)) return 0;  // zero-width space, Hangul vowels
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
      return 0;
    default:
      break;
  }
  auto width = static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

}  // namespace

std::size_t HumanText::displayWidth(std::string_view text) {
  std::size_t width = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    width += c < 0 ? 1 : static_cast<std::size_t>(codePointWidth(c));
  }
  return width;
}

std::string HumanText::table(const std::vector<std::vector<std::string>>& rows,
                             const std::vector<std::size_t>& rightAligned) {
  std::vector<std::vector<std::string>> cells;
  std::vector<std::size_t> widths;
  cells.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<std::string> escapedRow;
    for (std::size_t i = 0; i < row.size(); ++i) {
      escapedRow.push_back(escaped(row[i]));
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], displayWidth(escapedRow.back()));
    }
    cells.push_back(std::move(escapedRow));
  }
  std::string out;
  for (const auto& row : cells) {
    std::string line;
    std::size_t contentEnd = 0;  // past the last field's own text (padding after it is dropped)
    for (std::size_t i = 0; i < row.size(); ++i) {
      bool last = i + 1 == row.size();
      std::size_t padding = widths[i] - displayWidth(row[i]);
      bool right = std::find(rightAligned.begin(), rightAligned.end(), i) != rightAligned.end();
      if (right) line.append(padding, ' ');
      line += row[i];
      if (!row[i].empty()) contentEnd = line.size();
      if (!right && !last) line.append(padding, ' ');
      if (!last) line += "  ";
    }
    // Empty fields at the end leave no blanks at the end of the line.
    line.resize(contentEnd);
    out += line + '\n';
  }
  return out;
}

}  // namespace tw
