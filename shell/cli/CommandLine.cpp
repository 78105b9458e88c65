/*
 * Sorts the program's arguments into three outcomes: help or version text on standard output, a
 * request to start the application, or a message on standard error. The exit code is 0 for the
 * first two and 2 for the last, so the caller needs the wantsApplication flag to tell a start from
 * a finished run.
 */
#include "shell/cli/CommandLine.h"

#include <cstdio>
#include <set>

#include "platform/Resources.h"

namespace tw {

// Returns a string literal, so the caller must not free it.
const char* CommandLine::usage() {
  return "Usage:\n"
         "  tidewell                      start the status-bar application (without a display: the agenda, as list)\n"
         "  tidewell list    [options]    upcoming occurrences, as the list view shows them\n"
         "  tidewell todos   [options]    the todos the todo panel lists, in its order\n"
         "  tidewell special [options]    the special events the special-events panel lists, in its order\n"
         "  tidewell calendars [options]  the calendars found in the store, in order, with their settings\n"
         "  tidewell render  [options] --out FILE.png [--width W --height H]   draw the timeline off-screen\n"
         "\n"
         "Options:\n"
         "  --store PATH        the calendar store folder\n"
         "  --layout LAYOUT     folder, nodes or vdir\n"
         "  --contacts PATH     the address book (a folder of vCard files)\n"
         "  --now DATETIME      pretend the present is DATETIME (ISO 8601; local time unless Z or an offset);\n"
         "                      held still for one-shot commands, running on from there with --follow\n"
         "  --json              one JSON array on standard output (with --follow: one array per line)\n"
         "  --follow            (list, special) keep running and print again whenever the output changes\n"
         "  --help              show this help\n"
         "  --version           show the version\n";
}

int CommandLine::run(const std::vector<std::string>& arguments, bool& wantsApplication) {
  wantsApplication = false;
  static const std::set<std::string> subcommands = {"list", "todos", "special", "calendars",
                                                    "render"};
  // Looks through all arguments before the command is considered, so "list --help" prints the help
  // and returns 0. Of --help and --version, the one given first wins.
  for (const auto& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(usage(), stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("tidewell %s\n", Resources::version().c_str());
      return 0;
    }
  }
  // Must come before front(), which is undefined on an empty vector. This is the one place that
  // sets wantsApplication.
  if (arguments.empty()) {
    wantsApplication = true;
    return 0;
  }
  // Only the first argument is taken as the command, so "--json list" is reported as the unknown
  // option "--json".
  const std::string& command = arguments.front();
  if (subcommands.count(command)) {
    std::fprintf(stderr, "tidewell: '%s' is not built yet\n", command.c_str());
    return 2;
  }
  std::fprintf(stderr, "tidewell: unknown command or option '%s' (see tidewell --help)\n",
               command.c_str());
  return 2;
}

}  // namespace tw
