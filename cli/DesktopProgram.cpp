#include "cli/DesktopProgram.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tw::DesktopProgram {

std::string path() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) {
    std::string self(buffer, static_cast<std::size_t>(length));
    std::string beside = self.substr(0, self.rfind('/') + 1) + "tidewell-desktop";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
#ifdef TIDEWELL_INSTALLED_DESKTOP
  if (::access(TIDEWELL_INSTALLED_DESKTOP, X_OK) == 0) return TIDEWELL_INSTALLED_DESKTOP;
#endif
  return {};
}

void run(const std::vector<std::string>& arguments) {
  const std::string program = path();
  if (program.empty()) {
    std::fprintf(stderr, "tidewell: the desktop program (tidewell-desktop) is not installed\n");
    return;
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>("tidewell"));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  std::fprintf(stderr, "tidewell: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
}

std::vector<std::string> ownArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace tw::DesktopProgram
