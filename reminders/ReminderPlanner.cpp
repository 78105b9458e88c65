#include "reminders/ReminderPlanner.h"

#include <algorithm>
#include <optional>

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
  // Widens the reach to cover the first firing and the last repeat. An offset of -900 with 2
  // repeats 600 apart runs from -900 to 300, so before becomes at least 900 and after at least
  // 300. Neither side drops below 0, and alarms without an offset do not count.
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
  // k = 0 is the alarm itself, so a repeat count of 2 gives up to three times. With the anchor at
  // 10000, offset -900 and interval 600 they are 9100, 9700 and 10300; a window from 9500 to 10000
  // keeps only 9700.
  for (std::int32_t k = 0; k <= alarm.repeatCount(); ++k) {
    const double time = first + k * alarm.repeatInterval();
    if (time > to) break;
    if (time >= from) add(time);
  }
}

// Repeats as in eachFireTime, but counted from the alarm's own fixed instant, so no occurrence is
// needed to find the times.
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
  // Overrides are matched by the instant they replace, not by their new start, so a moved
  // occurrence still finds its component.
  const auto& original = occurrence.recurrenceOriginalStart();
  if (!original) return nullptr;
  for (const auto& component : event.recurrenceEvents())
    if (component && component->recurrenceDate() &&
        component->recurrenceDate()->instant() == original->instant())
      return component;
  return nullptr;
}

// Whether the event can remind: a usable alarm of its own or of an override (with the
// calendar's alarms on), or the calendar's default reminder for a timed event.
bool canRemind(const Event& event, const ReminderPlanner::Source& calendar) {
  if (!event.dateStart()) return false;
  // Tested before alarmsOn, because the default reminder also applies in a calendar whose alarms
  // are off.
  if (calendar.defaultLead > 0 && !event.allDayEvent()) return true;
  if (!calendar.alarmsOn) return false;
  if (anyUsable(event.alarms())) return true;
  for (const auto& component : event.recurrenceEvents())
    if (component && anyUsable(component->alarms())) return true;
  return false;
}

}  // namespace

std::vector<Reminder> ReminderPlanner::plan(std::vector<std::unique_ptr<Calendar>>& calendars,
                                            double from, double to) {
  return planSources(sources(calendars), from, to, false);
}

std::vector<Reminder> ReminderPlanner::plan(const std::vector<Source>& sources, double from,
                                            double to) {
  return planSources(sources, from, to, false);
}

std::vector<Reminder> ReminderPlanner::planFromCopies(const std::vector<Source>& sources,
                                                      double from, double to) {
  return planSources(sources, from, to, true);
}

std::vector<Reminder> ReminderPlanner::planSources(const std::vector<Source>& sources, double from,
                                                   double to, bool copies) {
  std::vector<Reminder> reminders;
  for (const Source& source : sources) planSource(source, from, to, copies, reminders);
  std::stable_sort(reminders.begin(), reminders.end(),
                   [](const Reminder& a, const Reminder& b) { return a.fireTime < b.fireTime; });
  return reminders;
}

std::optional<ReminderPlanner::Source> ReminderPlanner::sourceOf(Calendar& calendar, bool settle) {
  if (calendar.isBirthdaysCalendar() || !calendar.selected()) return std::nullopt;
  Source source;
  source.alarmsOn = calendar.remindersOn();
  source.defaultLead = static_cast<double>(calendar.defaultReminderMinutes()) * 60;
  // A calendar is left out only when it has neither alarms nor a default reminder; a default of 10
  // minutes is kept as 600 seconds.
  if (!source.alarmsOn && source.defaultLead <= 0) return std::nullopt;
  source.key = calendar.key();
  source.name = calendar.description();
  source.objects = calendar.objects();
  // The source shares its components with the calendar, so this settles the calendar's own events.
  if (settle)
    for (const auto& component : source.objects)
      if (auto* event = dynamic_cast<Event*>(component.get())) event->settleReading();
  return source;
}

std::vector<ReminderPlanner::Source> ReminderPlanner::sources(
    std::vector<std::unique_ptr<Calendar>>& calendars, bool settle) {
  std::vector<Source> sources;
  for (auto& calendar : calendars)
    if (calendar)
      if (auto source = sourceOf(*calendar, settle)) sources.push_back(std::move(*source));
  return sources;
}

// Appends in the order of the components, without the sort by time that plan does.
void ReminderPlanner::planCalendar(Calendar& calendar, double from, double to,
                                   std::vector<Reminder>& into) {
  if (auto source = sourceOf(calendar, false)) planSource(*source, from, to, false, into);
}

void ReminderPlanner::planSource(const Source& source, double from, double to, bool copies,
                                 std::vector<Reminder>& into) {
  for (const auto& component : source.objects) {
    if (auto event = std::dynamic_pointer_cast<Event>(component)) {
      // Events that cannot remind are not copied, since planEvent leaves them at once without
      // walking them.
      if (copies && canRemind(*event, source)) {
        // A walk changes the event's walk state: the copy's is its own.
        auto copy = std::static_pointer_cast<Event>(event->copyAsRead(nullptr));
        // planEvent looks for overrides on the event it is given, so the copy needs its own.
        for (const auto& replaced : event->recurrenceEvents())
          if (replaced) copy->addRecurrenceEvent(replaced->copyAsRead(nullptr));
        event = std::move(copy);
      }
      planEvent(event, source, from, to, into);
    } else if (source.alarmsOn) {
      if (auto* todo = dynamic_cast<const Todo*>(component.get()))
        planTodo(*todo, source, from, to, into);
    }
  }
}

void ReminderPlanner::planEvent(const std::shared_ptr<Event>& event, const Source& calendar,
                                double from, double to, std::vector<Reminder>& into) {
  // Only events that can remind are expanded: most have no alarm.
  if (!canRemind(*event, calendar)) return;
  const bool alarmsOn = calendar.alarmsOn;
  const double defaultLead = calendar.defaultLead;
  Reach reach;
  reach.add(event->alarms());
  // An override's alarms can reach further than the series' own, so they count towards the range
  // to expand.
  for (const auto& component : event->recurrenceEvents())
    if (component) reach.add(component->alarms());
  const bool byDefault = defaultLead > 0 && !event->allDayEvent();
  if (byDefault) reach.before = std::max(reach.before, defaultLead);

  auto reminder = [&](const Occurrence& occurrence, const Component& source, double time,
                      bool atStart, bool isDefault) {
    Reminder r;
    r.calendarKey = calendar.key;
    r.calendarName = calendar.name;
    r.uid = event->uidText();
    r.summary = occurrence.summary();
    // An override without a location shows the event's. The UID above is taken from the event in
    // either case.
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
  // The range is widened because an alarm inside the window may belong to an occurrence outside
  // it. With to at 10000 and a reach of 900 before, an occurrence starting at 10800 is found,
  // whose alarm fires at 9900. Occurrences brought in needlessly drop out when their fire times
  // are checked against from and to.
  event->getSpecialEventsBetween(CalendarDate(from - reach.after, TimeZone::utc()),
                                 CalendarDate(to + reach.before, TimeZone::utc()), occurrences);
  for (const auto& occurrence : occurrences) {
    if (!occurrence) continue;
    std::shared_ptr<Component> replaced = overrideOf(*event, *occurrence);
    const Component& source = replaced ? *replaced : *event;
    // An override with an empty alarm list falls back to the series' alarms; one with a list of
    // its own keeps it, even if none of its alarms is usable.
    const AlarmList& alarms =
        replaced && !replaced->alarms().empty() ? replaced->alarms() : event->alarms();
    const double start = occurrence->getStart().instant();
    const double end = occurrence->getEnd().instant();
    // The default reminder depends on the alarms this occurrence has, not on whether the
    // calendar's alarms are on. An occurrence with a usable alarm therefore gets no default one,
    // and with alarms off it gives nothing here.
    if (!anyUsable(alarms)) {
      if (byDefault && !occurrence->isAllDay()) {
        // A lead of 600 for a start at 10000 fires at 9400. The lead is above 0 here, so atStart
        // is false.
        const double time = start - defaultLead;
        if (time >= from && time <= to) reminder(*occurrence, source, time, false, true);
      }
      continue;
    }
    if (!alarmsOn) continue;
    for (const auto& alarm : alarms) {
      if (!alarm || !usable(*alarm) || !alarm->offset()) continue;
      const double anchor = alarm->relatedToEnd() ? end : start;
      // atStart is decided for each firing, not for each alarm: with offset -600 and one repeat
      // 600 later, the first firing comes before the start and the repeat falls on it.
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
      // Each repeat looks for its own occurrence, so two repeats of one alarm may announce
      // different ones.
      eachAbsoluteTime(*alarm, from, to, [&](double time) {
        OccurrenceList next;
        event->getSpecialEventsBetween(CalendarDate(time, TimeZone::utc()),
                                       CalendarDate(time + Alarm::kMaximumOffset, TimeZone::utc()),
                                       next);
        std::shared_ptr<Occurrence> chosen;
        // The expansion may include an occurrence already under way at this time; it is passed
        // over for the earliest one starting at or after it.
        for (const auto& occurrence : next)
          if (occurrence && occurrence->getStart().instant() >= time &&
              (!chosen || occurrence->getStart() < chosen->getStart()))
            chosen = occurrence;
        if (chosen) {
          reminder(*chosen, source, time, time == chosen->getStart().instant(), false);
        } else {
          // dateStart is known to be set, since canRemind refuses events without one. This
          // occurrence is made by hand rather than by the expansion, so its summary is set here
          // too.
          Occurrence first(event, *event->dateStart(), event->occurrenceEnd(*event->dateStart()));
          first.setSummary(source.title().empty() ? event->title() : source.title());
          reminder(first, source, time, time == event->dateStart()->instant(), false);
        }
      });
    }
  };
  // Done once for each component, outside the loop over occurrences; inside it, a fixed time would
  // give a reminder for every occurrence expanded.
  absolute(event->alarms(), *event);
  for (const auto& component : event->recurrenceEvents())
    if (component) absolute(component->alarms(), *component);
}

void ReminderPlanner::planTodo(const Todo& todo, const Source& calendar, double from, double to,
                               std::vector<Reminder>& into) {
  // The due date, or else the start, anchors relative alarms and stands as both start and end of
  // the reminder.
  if (todo.dateCompleted() || !anyUsable(todo.alarms())) return;
  const std::optional<CalendarDate>& anchor = todo.dateDue() ? todo.dateDue() : todo.dateStart();
  auto reminder = [&](double time) {
    Reminder r;
    r.calendarKey = calendar.key;
    r.calendarName = calendar.name;
    r.uid = todo.uidText();
    r.summary = todo.title();
    r.location = todo.location();
    // Without a due date or start only an absolute alarm gets here. Its fire time then stands in
    // for the start, and atStart stays false.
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
