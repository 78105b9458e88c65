// ReminderPlanner: works out which alarms of the calendars fire in a stretch of time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/Calendar.h"
#include "reminders/Reminder.h"

namespace tw {

class Calendar;
class CalendarColours;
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
  // What planning needs of one calendar that can remind: its settings, read on the main thread
  // (they live in the defaults store), and its components.
  struct Source {
    std::string key;
    std::string name;
    bool alarmsOn = true;
    double defaultLead = 0;  // seconds; 0: no default reminder
    ComponentList objects;
  };

  // The calendars that can remind, in their order (main thread). With settle, their events are
  // settled first (Event::settleReading), so that planFromCopies may run on another thread
  // while the main thread goes on walking them.
  static std::vector<Source> sources(std::vector<std::unique_ptr<Calendar>>& calendars,
                                     bool settle);
  // As plan, from the sources.
  static std::vector<Source> sources(std::vector<std::unique_ptr<Calendar>>& calendars) {
    return sources(calendars, false);
  }
  static std::vector<Reminder> plan(const std::vector<Source>& sources, double from, double to);
  // As plan, each event walked as a copy of what was read (with copies of its overrides), which
  // leaves the events themselves untouched: for another thread than the one walking them. The
  // sources' events must have settled; the todos are only read.
  static std::vector<Reminder> planFromCopies(const std::vector<Source>& sources, double from,
                                              double to);

  // Every reminder firing from `from` to `to` (seconds since 1970, both included), in time order
  // (equal times in the calendars' and the files' order).
  static std::vector<Reminder> plan(std::vector<std::unique_ptr<Calendar>>& calendars, double from,
                                    double to);
  static void planCalendar(Calendar& calendar, double from, double to, std::vector<Reminder>& into);

 private:
  static std::optional<Source> sourceOf(Calendar& calendar, bool settle);
  static std::vector<Reminder> planSources(const std::vector<Source>& sources, double from,
                                           double to, bool copies);
  static void planSource(const Source& source, double from, double to, bool copies,
                         std::vector<Reminder>& into);
  static void planEvent(const std::shared_ptr<Event>& event, const Source& source, double from,
                        double to, std::vector<Reminder>& into);
  static void planTodo(const Todo& todo, const Source& source, double from, double to,
                       std::vector<Reminder>& into);
};

}  // namespace tw
