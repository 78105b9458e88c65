// tidewell: the desktop calendar companion and its command line.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/cli/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  int status = tw::CommandLine::run(arguments, wantsApplication);
  if (!wantsApplication) return status;
  // The desktop application is not built yet: show what the command line offers.
  std::fputs(tw::CommandLine::usage(), stdout);
  return 0;
}
