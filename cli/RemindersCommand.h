// RemindersCommand: `tidewell reminders`, the reminders the look-ahead holds and when they fire.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/CommandOptions.h"
#include "reminders/Reminder.h"

namespace tw {

class FiredAlarmStore;

struct RemindersCommand {
  // Prints the reminders firing from now to the end of the timeline's look-ahead, in time order,
  // as the application would fire them (the "Show reminders" switch aside, which the listing
  // names when it is off). Reads the settings and the fired store, writes neither. Exit status
  // as AgendaCommand's.
  static int run(const CommandOptions& options);

  // The listing: a table (when it fires, the title, the occurrence's time, the calendar and
  // whether it has fired or is the calendar's default reminder) or a JSON array.
  static std::string text(const std::vector<Reminder>& reminders, const FiredAlarmStore* fired,
                          bool json);
};

}  // namespace tw
