// tidewell: the desktop calendar companion and its command line. Built twice: as `tidewell`, the
// command line, which loads no toolkit and hands the application over to `tidewell-desktop`; and
// as `tidewell-desktop`, which runs the application itself.
#include <string>
#include <vector>

#include "shell/cli/CommandLine.h"
#ifdef TIDEWELL_HAVE_GUI
#include "shell/Application.h"
#else
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace {

#ifndef TIDEWELL_HAVE_GUI
// The desktop program: beside this one (as in the build tree), else where it is installed; ""
// when there is none. Both places are fixed by the program, never by its environment.
std::string desktopProgram() {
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
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  int status = tw::CommandLine::run(arguments, wantsApplication);
  if (!wantsApplication) return status;
  if (tw::CommandLine::hasDisplay()) {
#ifdef TIDEWELL_HAVE_GUI
    return tw::runApplication(argc, argv);
#else
    // The application runs in the desktop program, with the same arguments.
    if (std::string desktop = desktopProgram(); !desktop.empty()) {
      ::execv(desktop.c_str(), argv);
      std::fprintf(stderr, "tidewell: cannot start %s: %s\n", desktop.c_str(),
                   std::strerror(errno));
    } else {
      std::fprintf(stderr, "tidewell: the desktop application is not installed\n");
    }
#endif
  }
  // Without a display: the agenda, as `tidewell list` prints it.
  return tw::CommandLine::runAgenda(arguments);
}
