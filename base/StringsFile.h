// StringsFile: reads a translator's .strings file ("key" = "value"; with comments) into a table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The syntax of Apple's .strings files: entries `"key" = "value";` (or `"key";`, meaning the
// key itself), strings quoted with the escapes \" \\ \n \t \r \uXXXX (and \UXXXX), or
// unquoted words of letters, digits and _.-$:/, and // and /* */ comments. The text may be
// UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order mark.
//
// Reading never fails: a malformed entry is skipped up to the next ';' or line end and noted in
// `problems` (as "line N: what"), and reading goes on. A key given twice keeps its last value.
struct StringsFile {
  using Table = std::map<std::string, std::string, std::less<>>;
  static Table parse(std::string_view bytes, std::vector<std::string>* problems = nullptr);
};

}  // namespace tw
