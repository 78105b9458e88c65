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

}  // namespace

bool Resources::inBuildTree() {
  // The build folder this program was built in, as the build saw it (links resolved); the
  // program runs from it when its own file lies inside it.
  static const bool inside = [] {
    const std::string tree = TIDEWELL_BUILD_TREE;
    const std::string exe = executableFolder();
    return !tree.empty() && !exe.empty() && (exe == tree || exe.rfind(tree + "/", 0) == 0);
  }();
  return inside;
}

std::string Resources::folder() {
  if (const char* configured = std::getenv("TIDEWELL_RESOURCES"); configured && *configured)
    return configured;
  // An installed program reads only the installed resources, whatever checkout it was built
  // from; the source folder's are for the programs of the build tree.
  return inBuildTree() ? TIDEWELL_SOURCE_RESOURCES : TIDEWELL_INSTALLED_RESOURCES;
}

std::string Resources::examplesFolder() {
  return inBuildTree() ? TIDEWELL_SOURCE_EXAMPLES
                       : FileSystem::join(TIDEWELL_INSTALLED_RESOURCES, "examples");
}

std::string Resources::version() {
  return TIDEWELL_VERSION;
}

}  // namespace tw
