// HumanText: the command line's human form: fields in aligned columns two blanks apart, control
// characters escaped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct HumanText {
  // The text with line feeds, tabs and carriage returns as "\n", "\t" and "\r" and every other
  // control character (below 0x20, and 0x7f) as "\xHH"; everything else unchanged.
  static std::string escaped(std::string_view text);
  // The fields, each escaped, joined by two blanks (an empty field is kept), and a line feed.
  static std::string line(const std::vector<std::string>& fields);
  // The columns a UTF-8 text takes in a terminal: wide and full-width characters take two,
  // combining marks and other zero-width characters none, a byte that is not UTF-8 one.
  static std::size_t displayWidth(std::string_view text);
  // The rows as lines of escaped fields, each column as wide as its widest field (by display
  // width) and two blanks from the next; the last column is not padded. Columns whose index is
  // in rightAligned are padded on the left (numbers). No rows: "".
  static std::string table(const std::vector<std::vector<std::string>>& rows,
                           const std::vector<std::size_t>& rightAligned = {});
  // The same for rows of columns fields each, field (row, column) given by cell (which is called
  // from several threads at once: a long table is written in slices side by side and joined in
  // order, the same text as on one thread).
  using Cell = std::function<std::string_view(std::size_t row, std::size_t column)>;
  static std::string table(std::size_t rows, std::size_t columns, const Cell& cell,
                           const std::vector<std::size_t>& rightAligned = {});
};

}  // namespace tw
