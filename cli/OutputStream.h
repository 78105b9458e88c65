// OutputStream: standard output for the command line, which notices a reader that has gone away.
#pragma once

#include <string_view>

namespace tw {

struct OutputStream {
  // Writes and flushes the text; false when standard output is closed or broken.
  static bool write(std::string_view text);
};

}  // namespace tw
