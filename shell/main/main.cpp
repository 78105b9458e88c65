// tidewell: the desktop calendar companion and its command line. Built twice: as `tidewell`, the
// command line, which loads no toolkit and hands the application over to `tidewell-desktop`; and
// as `tidewell-desktop`, which runs the application itself.
#include <string>
#include <vector>

#include "shell/cli/CommandLine.h"
#ifdef TIDEWELL_HAVE_GUI
#include "shell/Application.h"
#endif
#ifdef TIDEWELL_HAS_DESKTOP_PROGRAM
#include "shell/main/DesktopProgram.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  int status = tw::CommandLine::run(arguments, wantsApplication, true);
  if (!wantsApplication) return status;
  if (tw::CommandLine::hasDisplay()) {
#ifdef TIDEWELL_HAVE_GUI
    return tw::runApplication(argc, argv);
#elif defined(TIDEWELL_HAS_DESKTOP_PROGRAM)
    // The application runs in the desktop program, with the same arguments.
    tw::DesktopProgram::run(std::vector<std::string>(argv, argv + argc));
#endif
  }
  // Without a display: the agenda, as `tidewell list` prints it.
  return tw::CommandLine::runAgenda(arguments, true);
}
