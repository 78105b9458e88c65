// AtomicFileWriter: replaces a file's content whole, so that readers never see a partial file.
#pragma once

#include <string>
#include <string_view>

namespace tw {

struct AtomicFileWriter {
  // Writes the bytes to a temporary file beside the path, flushes it to disk and renames it
  // over the path. The file gets the permissions a newly made file would (0666 less the
  // umask). On failure nothing is left behind, the path keeps its old content, error says why
  // and the answer is false.
  static bool write(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace tw
