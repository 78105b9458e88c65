#include "reminders/ReminderPlanner.h"

#include <algorithm>

#include "calendar/Alarm.h"
#include "calendar/Calendar.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"

namespace tw {
namespace {

using AlarmList = std::vector<std::shared_ptr<Alarm>>;

bool usable(const Alarm& alarm) {
  return alarm.usable();
}

bool anyUsable(const AlarmList& alarms) {
  return std::any_of(alarms.begin(), alarms.end(),
                     [](const std::shared_ptr<Alarm>& alarm) { return alarm && usable(*alarm); });
}

// How far before its anchor (start or end) and after it the alarms fire at most.
struct Reach {
  double before = 0;
  double after = 0;
  void add(const AlarmList& alarms) {
    for (const auto& alarm : alarms) {
      if (!alarm || !usable(*alarm) || !alarm->offset()) continue;
      const double first = *alarm->offset();
      const double last = first + alarm->repeatCount() * alarm->repeatInterval();
      before = std::max(before, -first);
      after = std::max(after, last);
    }
  }
};

// Adds the fire times of the alarm, anchored at the instant, that fall in [from, to].
template <typename Add>
void eachFireTime(const Alarm& alarm, double anchor, double from, double to, Add add) {
  if (!alarm.offset()) return;
  const double first = anchor + *alarm.offset();
  for (std::int32_t k = 0; k <= alarm.repeatCount(); ++k) {
    const double time = first + k * alarm.repeatInterval();
    if (time > to) break;
    if (time >= from) add(time);
  }
}

template <typename Add>
void eachAbsoluteTime(const Alarm& alarm, double from, double to, Add add) {
  if (!alarm.absoluteTrigger()) return;
  const double first = alarm.absoluteTrigger()->instant();
  for (std::int32_t k = 0; k <= alarm.repeatCount(); ++k) {
    const double time = first + k * alarm.repeatInterval();
    if (time > to) break;
    if (time >= from) add(time);
  }
}

// The override component that replaced the occurrence, when one did.
std::shared_ptr<Component> overrideOf(const Event& event, const Occurrence& occurrence) {
  const auto& original = occurrence.recurrenceOriginalStart();
  if (!original) return nullptr;
  for (const auto& component : event.recurrenceEvents())
    if (component && component->recurrenceDate() &&
        component->recurrenceDate()->instant() == original->instant())
      return component;
  return nullptr;
}

}  // namespace

std::vector<Reminder> ReminderPlanner::plan(std::vector<std::unique_ptr<Calendar>>& calendars,
                                            double from, double to) {
  std::vector<Reminder> reminders;
  for (auto& calendar : calendars)
    if (calendar) planCalendar(*calendar, from, to, reminders);
  std::stable_sort(reminders.begin(), reminders.end(),
                   [](const Reminder& a, const Reminder& b) { return a.fireTime < b.fireTime; });
  return reminders;
}

void ReminderPlanner::planCalendar(Calendar& calendar, double from, double to,
                                   std::vector<Reminder>& into) {
  if (calendar.isBirthdaysCalendar() || !calendar.selected()) return;
  const bool alarmsOn = calendar.remindersOn();
  const double defaultLead = static_cast<double>(calendar.defaultReminderMinutes()) * 60;
  if (!alarmsOn && defaultLead <= 0) return;
  for (const auto& component : calendar.objects()) {
    if (auto event = std::dynamic_pointer_cast<Event>(component)) {
      planEvent(event, calendar, alarmsOn, defaultLead, from, to, into);
    } else if (alarmsOn) {
      if (auto* todo = dynamic_cast<const Todo*>(component.get()))
        planTodo(*todo, calendar, from, to, into);
    }
  }
}

void ReminderPlanner::planEvent(const std::shared_ptr<Event>& event, Calendar& calendar,
                                bool alarmsOn, double defaultLead, double from, double to,
                                std::vector<Reminder>& into) {
  if (!event->dateStart()) return;
  // Only events that can remind are expanded: most have no alarm.
  bool ownAlarms = anyUsable(event->alarms());
  Reach reach;
  reach.add(event->alarms());
  for (const auto& component : event->recurrenceEvents()) {
    if (!component) continue;
    ownAlarms = ownAlarms || anyUsable(component->alarms());
    reach.add(component->alarms());
  }
  const bool byDefault = defaultLead > 0 && !event->allDayEvent();
  if (!(alarmsOn && ownAlarms) && !byDefault) return;
  if (byDefault) reach.before = std::max(reach.before, defaultLead);

  auto reminder = [&](const Occurrence& occurrence, const Component& source, double time,
                      bool atStart, bool isDefault) {
    Reminder r;
    r.calendarKey = calendar.key();
    r.calendarName = calendar.description();
    r.uid = event->uidText();
    r.summary = occurrence.summary();
    r.location = source.location().empty() ? event->location() : source.location();
    r.occurrenceStart = occurrence.getStart().instant();
    r.occurrenceEnd = occurrence.getEnd().instant();
    r.recurring = event->recurs();
    r.fireTime = time;
    r.allDay = occurrence.isAllDay();
    r.atStart = atStart;
    r.byDefault = isDefault;
    into.push_back(std::move(r));
  };

  OccurrenceList occurrences;
  event->getSpecialEventsBetween(CalendarDate(from - reach.after, TimeZone::utc()),
                                 CalendarDate(to + reach.before, TimeZone::utc()), occurrences);
  for (const auto& occurrence : occurrences) {
    if (!occurrence) continue;
    std::shared_ptr<Component> replaced = overrideOf(*event, *occurrence);
    const Component& source = replaced ? *replaced : *event;
    const AlarmList& alarms =
        replaced && !replaced->alarms().empty() ? replaced->alarms() : event->alarms();
    const double start = occurrence->getStart().instant();
    const double end = occurrence->getEnd().instant();
    if (!anyUsable(alarms)) {
      if (byDefault && !occurrence->isAllDay()) {
        const double time = start - defaultLead;
        if (time >= from && time <= to) reminder(*occurrence, source, time, false, true);
      }
      continue;
    }
    if (!alarmsOn) continue;
    for (const auto& alarm : alarms) {
      if (!alarm || !usable(*alarm) || !alarm->offset()) continue;
      const double anchor = alarm->relatedToEnd() ? end : start;
      eachFireTime(*alarm, anchor, from, to,
                   [&](double time) { reminder(*occurrence, source, time, time == start, false); });
    }
  }

  if (!alarmsOn) return;
  // Absolute triggers fire once, for the occurrence they come before (the event's first when
  // none follows within a week).
  auto absolute = [&](const AlarmList& alarms, const Component& source) {
    for (const auto& alarm : alarms) {
      if (!alarm || !usable(*alarm) || !alarm->absoluteTrigger()) continue;
      eachAbsoluteTime(*alarm, from, to, [&](double time) {
        OccurrenceList next;
        event->getSpecialEventsBetween(CalendarDate(time, TimeZone::utc()),
                                       CalendarDate(time + Alarm::kMaximumOffset, TimeZone::utc()),
                                       next);
        std::shared_ptr<Occurrence> chosen;
        for (const auto& occurrence : next)
          if (occurrence && occurrence->getStart().instant() >= time &&
              (!chosen || occurrence->getStart() < chosen->getStart()))
            chosen = occurrence;
        if (chosen) {
          reminder(*chosen, source, time, time == chosen->getStart().instant(), false);
        } else {
          Occurrence first(event, *event->dateStart(), event->occurrenceEnd(*event->dateStart()));
          first.setSummary(source.title().empty() ? event->title() : source.title());
          reminder(first, source, time, time == event->dateStart()->instant(), false);
        }
      });
    }
  };
  absolute(event->alarms(), *event);
  for (const auto& component : event->recurrenceEvents())
    if (component) absolute(component->alarms(), *component);
}

void ReminderPlanner::planTodo(const Todo& todo, Calendar& calendar, double from, double to,
                               std::vector<Reminder>& into) {
  if (todo.dateCompleted() || !anyUsable(todo.alarms())) return;
  const std::optional<CalendarDate>& anchor = todo.dateDue() ? todo.dateDue() : todo.dateStart();
  auto reminder = [&](double time) {
    Reminder r;
    r.calendarKey = calendar.key();
    r.calendarName = calendar.description();
    r.uid = todo.uidText();
    r.summary = todo.title();
    r.location = todo.location();
    r.occurrenceStart = anchor ? anchor->instant() : time;
    r.occurrenceEnd = r.occurrenceStart;
    r.fireTime = time;
    r.todo = true;
    r.atStart = anchor && time == anchor->instant();
    into.push_back(std::move(r));
  };
  for (const auto& alarm : todo.alarms()) {
    if (!alarm || !usable(*alarm)) continue;
    if (alarm->absoluteTrigger())
      eachAbsoluteTime(*alarm, from, to, reminder);
    else if (anchor)
      eachFireTime(*alarm, anchor->instant(), from, to, reminder);
  }
}

}  // namespace tw
