// The queries of CalendarStore: occurrences of a window, the todos and the special events to list.
#include <algorithm>
#include <set>
#include <utility>

#include "base/DefaultsStore.h"
#include "base/Log.h"
#include "base/LogBuffer.h"
#include "base/WorkerPool.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"

namespace tw {
namespace {

// Look-ahead lengths beyond these lie past the end of the calendar (year 4001) in any unit.
constexpr long long kMaxDays = 4001LL * 366;
constexpr long long kMaxMonths = 4001LL * 12;

// The components one worker expands at a time: small enough to share a store out evenly, large
// enough that handing out a slice costs nothing next to its expansion.
constexpr std::size_t kComponentsPerExpansionSlice = 16;

int clamped(long long value, long long limit) {
  return static_cast<int>(std::clamp(value, -limit, limit));
}

}  // namespace

std::int32_t CalendarStore::lookaheadSeconds() const {
  if (!defaults_) return Preferences::Global().lookaheadSeconds();
  return Preferences(*defaults_).lookaheadSeconds();
}

CalendarDate CalendarStore::addingLookahead(const CalendarDate& moment, long long number,
                                            long long units) {
  switch (units) {
    case 0:
      return moment.addingDays(clamped(number, kMaxDays));
    case 1:
      return moment.addingDays(clamped(number, kMaxDays / 7) * 7);
    case 2:
      return moment.addingYearsMonthsDays(0, clamped(number, kMaxMonths), 0);
    default:
      return moment;
  }
}

std::optional<CalendarDate> CalendarStore::todoLimit(const DefaultsStore& defaults,
                                                     std::int32_t lookaheadSeconds) {
  long long type = defaults.integerForKey(kTodoLimitType);
  if (type == 0) return std::nullopt;
  CalendarDate now = CalendarDate::now();
  if (type == 1) return now.addingSeconds(lookaheadSeconds);
  return addingLookahead(now, defaults.integerForKey(kTodoLimitLookaheadNumber),
                         defaults.integerForKey(kTodoLimitLookaheadUnits));
}

std::optional<OccurrenceList> CalendarStore::getEventsBetween(const CalendarDate& from,
                                                              const CalendarDate& to) {
  // The expansion only moves forward: an earlier window needs fresh events.
  if (from.isEarlierThan(searchedHorizon_)) readPropertyList();
  if (!to.isLaterThan(searchedHorizon_)) return std::nullopt;
  CalendarDate start = from.isLaterThan(searchedHorizon_) ? from : searchedHorizon_;
  CalendarDate end = to;
  OccurrenceList list = getEventsFrom(start, end);
  searchedHorizon_ = end;
  return list;
}

OccurrenceList CalendarStore::getEventsFrom(const CalendarDate& from, const CalendarDate& to) {
  std::vector<Component*> components;
  for (const auto& calendar : calendarsByOrder_) {
    if (!calendar->selected()) continue;
    for (const auto& component : calendar->objects()) components.push_back(component.get());
  }
  OccurrenceList list;
  WorkerPool pool(readThreads_);
  if (pool.threads() == 1 || components.size() < kComponentsPerExpansionSlice * 2) {
    for (Component* component : components) component->getEventsBetween(from, to, list);
    return list;
  }
  // Each component expands on its own (an override belongs to the one event it overrides), so
  // slices of the list expand side by side; their occurrences and log lines are joined in order.
  struct Slice {
    OccurrenceList events;
    std::vector<std::string> logLines;
  };
  const std::size_t sliceCount =
      (components.size() + kComponentsPerExpansionSlice - 1) / kComponentsPerExpansionSlice;
  std::vector<Slice> slices(sliceCount);
  pool.forEach(
      sliceCount,
      [&](std::size_t index) {
        LogBuffer buffer;
        const std::size_t first = index * kComponentsPerExpansionSlice;
        const std::size_t end = std::min(components.size(), first + kComponentsPerExpansionSlice);
        for (std::size_t i = first; i < end; ++i)
          components[i]->getEventsBetween(from, to, slices[index].events);
        slices[index].logLines = buffer.take();
      },
      2);
  std::size_t total = 0;
  for (const Slice& slice : slices) total += slice.events.size();
  list.reserve(total);
  for (Slice& slice : slices) {
    for (const std::string& line : slice.logLines) NSLog(line);
    list.insert(list.end(), std::make_move_iterator(slice.events.begin()),
                std::make_move_iterator(slice.events.end()));
  }
  return list;
}

TodoList CalendarStore::getTodos() {
  TodoList list;
  std::optional<CalendarDate> limit = todoLimit(defaults(), lookaheadSeconds());
  for (const auto& calendar : calendarsByOrder_) {
    if (!calendar->selected()) continue;
    for (const auto& component : calendar->objects())
      if (auto* todo = dynamic_cast<Todo*>(component.get()))
        todo->getTodosCalendarInto(list, limit);
  }
  return list;
}

OccurrenceList CalendarStore::getSpecialEvents() {
  CalendarDate now = CalendarDate::now();
  // Unless special events stay listed, those the timeline already shows are left out.
  CalendarDate from = defaults().boolForKey(kSpecialEventsAlwaysKeepInListValue)
                          ? now
                          : now.addingSeconds(lookaheadSeconds());
  OccurrenceList list;
  for (const auto& calendar : calendarsByOrder_) {
    if (!calendar->selected()) continue;
    if (calendar->specialLookahead()) {
      long long number = PlistValue::string(calendar->specialNumber()).asInteger();
      CalendarDate to = addingLookahead(now, number, calendar->specialUnits());
      for (const auto& component : calendar->objects())
        component->getSpecialEventsBetween(from, to, list);
    }
    for (const auto& component : calendar->objects()) {
      int months = component->specialEventDurationMonths();
      int days = component->specialEventDurationDays();
      if (months == 0 && days == 0) continue;
      CalendarDate to = now.addingYearsMonthsDays(0, months, days);
      component->getSpecialEventsBetween(from, to, list);
    }
  }

  // An occurrence asked for twice (calendar look-ahead and keyword) is listed once, where it
  // came first.
  std::set<std::pair<const Event*, double>> seen;
  OccurrenceList unique;
  unique.reserve(list.size());
  for (auto& occurrence : list)
    if (seen.emplace(occurrence->icalEvent().get(), occurrence->getStart().instant()).second)
      unique.push_back(std::move(occurrence));
  return unique;
}

}  // namespace tw
