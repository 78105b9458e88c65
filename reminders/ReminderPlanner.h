// ReminderPlanner: works out which alarms of the calendars fire in a stretch of time.
#pragma once

#include <memory>
#include <vector>

#include "reminders/Reminder.h"

namespace tw {

class Calendar;
class Event;
class Todo;

// Shown alarms (DISPLAY and AUDIO) fire at their trigger: relative to the occurrence's start or,
// with RELATED=END, its end, or at an absolute time; REPEAT adds repeats DURATION apart. An
// override's own alarms replace the series' for its occurrence; a todo's alarms are relative to
// its due date (its start without one), and a completed todo has none. An event without a shown
// alarm gets the calendar's default reminder, when it has one and the event is timed. Excluded
// calendars, the birthdays and alarms that cannot be used (Alarm::problem) never remind; a
// calendar whose reminders are off keeps only its default reminder.
class ReminderPlanner {
 public:
  // Every reminder firing from `from` to `to` (seconds since 1970, both included), in time order
  // (equal times in the calendars' and the files' order).
  static std::vector<Reminder> plan(std::vector<std::unique_ptr<Calendar>>& calendars, double from,
                                    double to);
  static void planCalendar(Calendar& calendar, double from, double to, std::vector<Reminder>& into);

 private:
  static void planEvent(const std::shared_ptr<Event>& event, Calendar& calendar, bool alarmsOn,
                        double defaultLead, double from, double to, std::vector<Reminder>& into);
  static void planTodo(const Todo& todo, Calendar& calendar, double from, double to,
                       std::vector<Reminder>& into);
};

}  // namespace tw
