// CommandLine: parses tidewell's arguments and runs the one-shot and follow subcommands.
#pragma once

#include <string>
#include <vector>

namespace tw {

class DesktopCalendarService;

struct CommandOptions;

class CommandLine {
 public:
  // How a program runs a subcommand that it does not hold itself (`render`, which needs the
  // drawing libraries); answers the exit status.
  using Subcommand = int (*)(const CommandOptions& options);

  // The text of --help: the commands, then the options from CommandOptionTable.
  static const std::string& usage();
  // The places a newcomer's calendars are looked for, one indented line each.
  static std::string places();

  // Runs the subcommand named by the arguments (without the program name) and answers the exit
  // status. wantsApplication is set when the arguments ask for the desktop application (no
  // subcommand, options valid); the caller then starts it, or, when there is no display, prints
  // the agenda with runAgenda.
  // render runs `tidewell render`. processEndsAfter: the caller ends the process as soon as this
  // returns (see CommandOptions).
  static int run(const std::vector<std::string>& arguments, bool& wantsApplication,
                 Subcommand render, bool processEndsAfter = false,
                 DesktopCalendarService* desktopCalendars = nullptr);

  // The agenda as `list` prints it, for arguments without a subcommand.
  static int runAgenda(const std::vector<std::string>& arguments, bool processEndsAfter = false,
                       DesktopCalendarService* desktopCalendars = nullptr);

  // Whether a display is there to show windows on (DISPLAY or WAYLAND_DISPLAY set).
  static bool hasDisplay();
};

}  // namespace tw
