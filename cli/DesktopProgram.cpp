/*
 * Finds a companion program and replaces this process with it. The search looks beside the running
 * executable first, then at the installed place if one was compiled in, and the path found goes to
 * execv with the caller's arguments. Control returns to the caller only when nothing was found or
 * the exec failed, and by then a message is on standard error.
 */
#include "cli/DesktopProgram.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tw::DesktopProgram {

namespace {

// The program of that name beside this one, else the installed one; "" when neither is there.
std::string find(const char* name, const char* installed) {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the length it returns; on
  // failure that is -1 and only the installed place is tried.
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) {
    std::string self(buffer, static_cast<std::size_t>(length));
    // Keeps everything up to and including the last slash: "/usr/bin/tidewell" leads to
    // "/usr/bin/tidewell-desktop".
    std::string beside = self.substr(0, self.rfind('/') + 1) + name;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  if (installed && ::access(installed, X_OK) == 0) return installed;
  return {};
}

void exec(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The pointers borrow the caller's strings, which stay alive until execv has copied them.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>("tidewell"));
  argv.push_back(nullptr);
  // A successful exec discards this process's memory, and with it any text still waiting in the
  // stdio buffers.
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  std::fprintf(stderr, "tidewell: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
}

}  // namespace

std::string path() {
#ifdef TIDEWELL_INSTALLED_DESKTOP
  return find("tidewell-desktop", TIDEWELL_INSTALLED_DESKTOP);
#else
  return find("tidewell-desktop", nullptr);
#endif
}

std::string renderPath() {
#ifdef TIDEWELL_INSTALLED_RENDERER
  return find("tidewell-render", TIDEWELL_INSTALLED_RENDERER);
#else
  return find("tidewell-render", nullptr);
#endif
}

void run(const std::vector<std::string>& arguments) {
  const std::string program = path();
  if (program.empty()) {
    std::fprintf(stderr, "tidewell: the desktop program (tidewell-desktop) is not installed\n");
    return;
  }
  exec(program, arguments);
}

void runRenderer(const std::vector<std::string>& arguments) {
  const std::string program = renderPath();
  if (program.empty()) {
    run(arguments);
    return;
  }
  exec(program, arguments);
}

std::vector<std::string> ownArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  // Each argument ends in a zero byte, so an empty one is kept: "a\0\0b\0" gives "a", "" and "b".
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace tw::DesktopProgram
