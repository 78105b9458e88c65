// RemindersCommand: `tidewell reminders`, the reminders the look-ahead holds and when they fire.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/CommandOptions.h"
#include "reminders/Reminder.h"

namespace tw {

class DataModel;
class FiredAlarmStore;
class Preferences;

struct RemindersCommand {
  // The reminders firing from now to the end of the timeline's look-ahead, in time order, as
  // the application would fire them (the "Show reminders" switch aside, which a line on standard
  // error names when it is off), from the model's calendars as read. Reads the fired store and
  // writes nothing. AgendaCommand runs it over the same sources as its other listings.
  static std::string listing(DataModel& model, Preferences& preferences, bool json);

  // The listing: a table (when it fires, the title, the occurrence's time, the calendar and
  // whether it has fired or is the calendar's default reminder) or a JSON array.
  static std::string text(const std::vector<Reminder>& reminders, const FiredAlarmStore* fired,
                          bool json);
};

}  // namespace tw
