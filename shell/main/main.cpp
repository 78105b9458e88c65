// tidewell: the desktop calendar companion and its command line.
#include <string>
#include <vector>

#include "shell/cli/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  int status = tw::CommandLine::run(arguments, wantsApplication);
  if (!wantsApplication) return status;
  if (tw::CommandLine::hasDisplay()) {
    // The desktop application starts here once it is built; until then the agenda stands in.
  }
  // Without a display: the agenda, as `tidewell list` prints it.
  return tw::CommandLine::runAgenda(arguments);
}
