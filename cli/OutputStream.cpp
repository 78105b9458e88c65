/*
 * Writes text to stdout and flushes at once, so a failure shows in this call's result.
 */
#include "cli/OutputStream.h"

#include <cstdio>

namespace tw {

bool OutputStream::write(std::string_view text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
    return false;
  return std::fflush(stdout) == 0;
}

}  // namespace tw
