// AgendaCommand: runs list, todos, special and calendars on the application's own objects.
#pragma once

#include "cli/CommandOptions.h"

namespace tw {

struct AgendaCommand {
  // Prints what the command's view shows (once, or with --follow on every change until SIGINT
  // or SIGTERM) and answers the exit status: 0, or 1 when a --store or --contacts folder does not
  // exist. A command of None runs as list.
  static int run(const CommandOptions& options);
};

}  // namespace tw
