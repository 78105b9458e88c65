#include "base/Resources.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "base/FileSystem.h"

namespace tw {
namespace {

std::string executableFolder() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The first folder that holds the marker file, from the candidates in order.
std::string firstWith(const std::vector<std::string>& candidates, const std::string& marker) {
  for (const auto& candidate : candidates)
    if (!candidate.empty() && FileSystem::exists(FileSystem::join(candidate, marker)))
      return candidate;
  return candidates.empty() ? std::string() : candidates.back();
}

}  // namespace

std::string Resources::folder() {
  if (const char* configured = std::getenv("TIDEWELL_RESOURCES"); configured && *configured)
    return configured;
  std::string exe = executableFolder();
  return firstWith({exe.empty() ? std::string() : exe + "/../share/tidewell",
                    TIDEWELL_SOURCE_RESOURCES, TIDEWELL_INSTALLED_RESOURCES},
                   "strings");
}

std::string Resources::examplesFolder() {
  std::string exe = executableFolder();
  return firstWith(
      {exe.empty() ? std::string() : exe + "/../share/tidewell/examples", TIDEWELL_SOURCE_EXAMPLES,
       std::string(TIDEWELL_INSTALLED_RESOURCES) + "/examples"},
      "README.md");
}

std::string Resources::version() {
  return TIDEWELL_VERSION;
}

}  // namespace tw
