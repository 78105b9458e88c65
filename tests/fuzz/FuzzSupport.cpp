#include "tests/fuzz/FuzzTarget.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "base/Log.h"

namespace tw::fuzz {

void silenceLog() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::Global().setSink([](std::string_view) {});
}

namespace {

// The folder is removed when the process ends normally, as every fuzzing job of a forked run
// does; without that each job would leave a folder behind.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "tidewell-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace

const std::string& scratchFolder() {
  static const ScratchFolder folder;
  return folder.path;
}

}  // namespace tw::fuzz
