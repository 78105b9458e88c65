/*
 * Lists the reminders that fire within the look-ahead. The planner works them out from the model's
 * calendars, and they pass with the fired store to one function that builds either a table or a
 * JSON array. Both forms give times in the local zone and ask the store in the same way whether a
 * reminder has fired.
 */
#include "cli/RemindersCommand.h"

#include <cstdio>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/TimeZone.h"
#include "calendar/Occurrence.h"
#include "cli/HumanText.h"
#include "cli/JsonText.h"
#include "model/DataModel.h"
#include "preferences/Preferences.h"
#include "reminders/FiredAlarmStore.h"
#include "reminders/ReminderNotice.h"
#include "reminders/ReminderPlanner.h"

namespace tw {
namespace {

// The instant becomes a UTC date first and is then converted, so the text names the same moment in
// local time.
std::string iso(double instant) {
  return Occurrence::convertToLocalTimeZone(CalendarDate(instant, TimeZone::utc())).iso8601();
}

// When the reminder fires, in the user's local time ("2027-01-03 09:50").
std::string fireText(double instant) {
  return formatCalendarDate(
      Occurrence::convertToLocalTimeZone(CalendarDate(instant, TimeZone::utc())), "%Y-%m-%d %H:%M");
}

}  // namespace

std::string RemindersCommand::text(const std::vector<Reminder>& reminders,
                                   const FiredAlarmStore* fired, bool json) {
  // Without a store (null), every reminder counts as not fired.
  auto hasFired = [&](const Reminder& r) { return fired && fired->hasFired(r.key()); };
  if (!json) {
    // No reminders give an empty text, not a lone heading row; the JSON form gives "[]".
    if (reminders.empty()) return {};
    std::vector<std::vector<std::string>> table = {{"Fires", "Title", "When", "Calendar", "Note"}};
    for (const Reminder& r : reminders) {
      // Having fired outranks being a default, so a default reminder that has fired reads "fired"
      // here, while the JSON form reports both facts.
      std::string note = hasFired(r) ? "fired" : r.byDefault ? "default reminder" : "";
      table.push_back(
          {fireText(r.fireTime), r.summary, ReminderNotice::timeText(r), r.calendarName, note});
    }
    return HumanText::table(table);
  }
  JsonText::Value array = JsonText::Value::array();
  for (const Reminder& r : reminders) {
    JsonText::Value item = JsonText::Value::object();
    item["fires"] = iso(r.fireTime);
    item["summary"] = r.summary;
    item["start"] = iso(r.occurrenceStart);
    // An empty location or uid becomes null, so every object has the same members.
    item["location"] = r.location.empty() ? JsonText::Value(nullptr) : JsonText::Value(r.location);
    item["calendar"] = r.calendarKey;
    item["calendarTitle"] = r.calendarName;
    item["uid"] = r.uid.empty() ? JsonText::Value(nullptr) : JsonText::Value(r.uid);
    item["kind"] = r.todo ? "todo" : "event";
    item["allDay"] = r.allDay;
    item["atStart"] = r.atStart;
    item["defaultReminder"] = r.byDefault;
    item["fired"] = hasFired(r);
    array.push_back(std::move(item));
  }
  return JsonText::dump(array, 2) + "\n";
}

std::string RemindersCommand::listing(DataModel& model, Preferences& preferences, bool json) {
  // Read once, so both ends of the window are measured from the same moment.
  const double now = Clock::now();
  std::vector<Reminder> reminders =
      ReminderPlanner::plan(model.calendarsByOrder(), now, now + preferences.lookaheadSeconds());
  FiredAlarmStore fired;
  // Only a notice: the reminders are still listed, and standard error keeps it out of the JSON
  // text.
  if (!preferences.showReminders())
    std::fprintf(stderr, "tidewell: \"Show reminders\" is off: none of these will be shown\n");
  return text(reminders, &fired, json);
}

}  // namespace tw
