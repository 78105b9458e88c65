// AtomicFileWriter: replaces a file's content whole, so that readers never see a partial file.
#pragma once

#include <string>
#include <string_view>

namespace tw {

struct AtomicFileWriter {
  // Writes the bytes to a temporary file beside the path, flushes it to disk and renames it
  // over the path. Only a regular file or a new path is written: a device, FIFO, socket or
  // folder is refused; a symbolic link stays one and the file it leads to is replaced. A file
  // replaced keeps its permissions; a new one gets those a newly made file would (0666 less the
  // umask). On failure nothing is left behind, the path keeps its old content, error says why
  // (in one line) and the answer is false.
  static bool write(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace tw
