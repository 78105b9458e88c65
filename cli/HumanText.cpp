#include "cli/HumanText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>

#include "base/WorkerPool.h"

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
  // A row shorter than the others prints as one with empty fields at its end.
  std::size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  return table(
      rows.size(), columns,
      [&rows](std::size_t row, std::size_t column) {
        return column < rows[row].size() ? std::string_view(rows[row][column]) : std::string_view();
      },
      rightAligned);
}

namespace {

// Rows one job of a table takes, and jobs per thread: a thread pays for itself from about a
// thousand rows on.
constexpr std::size_t kRowsPerSlice = 512;
constexpr std::size_t kSlicesPerThread = 2;

}  // namespace

std::string HumanText::table(std::size_t rows, std::size_t columns, const Cell& cell,
                             const std::vector<std::size_t>& rightAligned) {
  if (rows == 0 || columns == 0) return std::string(rows, '\n');
  // First every field escaped and measured, then the lines written, each in slices side by side;
  // the widths of the columns are the widest of every slice's.
  struct Slice {
    std::vector<std::string> fields;  // escaped, row by row
    std::vector<std::size_t> fieldWidths;
    std::vector<std::size_t> widths;  // the slice's widest field in each column
    std::string text;
  };
  // On one thread the table is one slice.
  const WorkerPool pool;
  const std::size_t rowsPerSlice = pool.threads() > 1 ? kRowsPerSlice : rows;
  const std::size_t sliceCount = (rows + rowsPerSlice - 1) / rowsPerSlice;
  std::vector<Slice> slices(sliceCount);
  pool.forEach(
      sliceCount,
      [&](std::size_t index) {
        Slice& slice = slices[index];
        const std::size_t first = index * rowsPerSlice, end = std::min(rows, first + rowsPerSlice);
        slice.fields.reserve((end - first) * columns);
        slice.fieldWidths.reserve((end - first) * columns);
        slice.widths.assign(columns, 0);
        for (std::size_t row = first; row < end; ++row)
          for (std::size_t column = 0; column < columns; ++column) {
            slice.fields.push_back(escaped(cell(row, column)));
            slice.fieldWidths.push_back(displayWidth(slice.fields.back()));
            slice.widths[column] = std::max(slice.widths[column], slice.fieldWidths.back());
          }
      },
      kSlicesPerThread);
  std::vector<std::size_t> widths(columns, 0);
  for (const Slice& slice : slices)
    for (std::size_t column = 0; column < columns; ++column)
      widths[column] = std::max(widths[column], slice.widths[column]);
  std::vector<char> right(columns, 0);
  for (std::size_t column : rightAligned)
    if (column < columns) right[column] = 1;

  pool.forEach(
      sliceCount,
      [&](std::size_t index) {
        Slice& slice = slices[index];
        std::string& out = slice.text;
        for (std::size_t at = 0; at < slice.fields.size(); at += columns) {
          const std::size_t lineStart = out.size();
          std::size_t contentEnd = lineStart;  // past the last field's own text
          for (std::size_t i = 0; i < columns; ++i) {
            const bool last = i + 1 == columns;
            const std::string& field = slice.fields[at + i];
            const std::size_t padding = widths[i] - slice.fieldWidths[at + i];
            if (right[i]) out.append(padding, ' ');
            out += field;
            if (!field.empty()) contentEnd = out.size();
            if (!right[i] && !last) out.append(padding, ' ');
            if (!last) out += "  ";
          }
          // Empty fields at the end leave no blanks at the end of the line.
          out.resize(contentEnd);
          out += '\n';
        }
        slice.fields = {};
        slice.fieldWidths = {};
      },
      kSlicesPerThread);
  std::size_t size = 0;
  for (const Slice& slice : slices) size += slice.text.size();
  std::string out;
  out.reserve(size);
  for (const Slice& slice : slices) out += slice.text;
  return out;
}

}  // namespace tw
