// AgendaCommand: runs list, todos, special and calendars on the application's own objects.
#pragma once

#include "cli/CommandOptions.h"

namespace tw {
class DefaultsStore;
}

namespace tw {

struct AgendaCommand {
  // Prints what the command's view shows (once, or with --follow on every change until SIGINT
  // or SIGTERM) and answers the exit status: 0, or 1 when a --store or --contacts folder does not
  // exist, or when no
  // source at all could be read. A command of None runs as list.
  static int run(const CommandOptions& options);
  // Fetches the location's subscriptions that are due, waiting on the main loop until each has
  // answered or failed (their own time limits bound the wait).
  static void fetchSubscriptions(const StoreLocation& location);
  // The store the options ask for: the request, with the desktop's calendar service asked
  // whether it answers when nothing else is configured (see StoreLocation::choose).
  static StoreChoice chooseStore(const CommandOptions& options, const DefaultsStore& defaults);
  // Hands the desktop's calendars, read now, to the location's desktop sources.
  static void readDesktopCalendars(const CommandOptions& options, const StoreLocation& location);
};

}  // namespace tw
