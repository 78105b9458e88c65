// HumanText: the command line's human form: fields two blanks apart, control characters escaped.
#pragma once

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
};

}  // namespace tw
