// CommandLine: parses tidewell's arguments and runs the one-shot and follow subcommands.
#pragma once

#include <string>
#include <vector>

namespace tw {

class CommandLine {
 public:
  static const char* usage();

  // Runs the subcommand named by the arguments (without the program name) and answers the exit
  // status. wantsApplication is set when the arguments ask for the desktop application (no
  // subcommand); the caller then starts it, or prints the agenda when there is no display.
  static int run(const std::vector<std::string>& arguments, bool& wantsApplication);
};

}  // namespace tw
