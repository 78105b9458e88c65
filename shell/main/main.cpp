// tidewell: the desktop calendar companion and its command line.
#include <string>
#include <vector>

#include "shell/cli/CommandLine.h"
#ifdef TIDEWELL_HAVE_GUI
#include "shell/Application.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  int status = tw::CommandLine::run(arguments, wantsApplication);
  if (!wantsApplication) return status;
  if (tw::CommandLine::hasDisplay()) {
#ifdef TIDEWELL_HAVE_GUI
    return tw::runApplication(argc, argv);
#endif
  }
  // Without a display: the agenda, as `tidewell list` prints it.
  return tw::CommandLine::runAgenda(arguments);
}
