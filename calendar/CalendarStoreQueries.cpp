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

// Whether a full reading of a window from `from` on leaves the occurrence out: one that ends
// before it, by the end its event's query tests (a single event's own end, which for an all-day
// one lies after its occurrence's).
bool endsBeforeWindow(const Occurrence& occurrence, double from) {
  const std::shared_ptr<Event>& event = occurrence.icalEvent();
  if (event && !event->walks()) {
    std::optional<CalendarDate> end = event->getDateEnd();
    if (end) return end->instant() < from;
  }
  return occurrence.getEnd().instant() < from;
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
  if (!searchedFrom_) searchedFrom_ = start.instant();
  OccurrenceList list = getEventsFrom(start, end);
  searchedHorizon_ = end;
  return list;
}

OccurrenceList CalendarStore::getEventsFrom(const CalendarDate& from, const CalendarDate& to) {
  std::vector<Component*> components;
  // A reading that keeps its files records what each calendar hands out: each component's
  // calendar record and its place in the calendar's objects.
  const bool recording = keepsParsedFiles_;
  std::vector<std::pair<CalendarRecord*, std::uint32_t>> owners;
  for (const auto& calendar : calendarsByOrder_) {
    if (!calendar->selected()) continue;
    CalendarRecord* record = nullptr;
    if (auto found = records_.find(calendar.get()); found != records_.end()) {
      // Taken over with its occurrences (see takeOverKeptCalendars).
      if (found->second.keptFrom) continue;
      record = &found->second;
    }
    if (recording && !record) record = &records_[calendar.get()];
    std::uint32_t index = 0;
    for (const auto& component : calendar->objects()) {
      components.push_back(component.get());
      if (recording) owners.emplace_back(record, index++);
    }
  }
  OccurrenceList list;
  // How many occurrences each component gave, when recording.
  std::vector<std::uint32_t> counts(recording ? components.size() : 0);
  auto record = [&] {
    std::size_t at = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
      for (std::uint32_t k = 0; k < counts[i]; ++k)
        owners[i].first->handedOut.push_back({owners[i].second, list[at++]});
  };
  WorkerPool pool(readThreads_);
  if (pool.threads() == 1 || components.size() < kComponentsPerExpansionSlice * 2) {
    for (std::size_t i = 0; i < components.size(); ++i) {
      const std::size_t before = list.size();
      components[i]->getEventsBetween(from, to, list);
      if (recording) counts[i] = static_cast<std::uint32_t>(list.size() - before);
    }
    if (recording) record();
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
        OccurrenceList& events = slices[index].events;
        for (std::size_t i = first; i < end; ++i) {
          const std::size_t before = events.size();
          components[i]->getEventsBetween(from, to, events);
          if (recording) counts[i] = static_cast<std::uint32_t>(events.size() - before);
        }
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
  if (recording) record();
  return list;
}

void CalendarStore::forgetOccurrencesEndingBefore(const CalendarDate& from) {
  if (!searchedFrom_ || from.instant() <= *searchedFrom_) return;
  searchedFrom_ = from.instant();
  for (auto& [calendar, record] : records_)
    std::erase_if(record.handedOut, [&](const HandedOut& handed) {
      return endsBeforeWindow(*handed.occurrence, from.instant());
    });
}

std::optional<OccurrenceList> CalendarStore::takeOverKeptCalendars(CalendarStore& previous,
                                                                   const CalendarDate& from,
                                                                   const CalendarDate& to) {
  if (!keptBase_ || previous.parsedFiles_ != keptBase_ || !previous.searchedFrom_ ||
      from.instant() < *previous.searchedFrom_)
    return std::nullopt;
  keptBase_.reset();
  // Where previous's events stand: every one has been walked up to there.
  const CalendarDate resumeAt = previous.searchedHorizon_;
  const double fromInstant = from.instant();
  auto endsBefore = [fromInstant](const Occurrence& occurrence) {
    return endsBeforeWindow(occurrence, fromInstant);
  };
  OccurrenceList list;
  for (const auto& calendar : calendarsByOrder_) {
    auto found = records_.find(calendar.get());
    if (found == records_.end()) continue;
    CalendarRecord& record = found->second;
    if (record.keptFrom && calendar->selected()) {
      std::vector<HandedOut> kept;
      for (const auto& [old, oldRecord] : previous.records_) {
        if (old != record.keptFrom) continue;
        kept.reserve(oldRecord.handedOut.size());
        for (const HandedOut& handed : oldRecord.handedOut)
          if (!endsBefore(*handed.occurrence)) kept.push_back(handed);
      }
      if (to.isLaterThan(resumeAt)) {
        OccurrenceList more;
        std::uint32_t index = 0;
        for (const auto& component : calendar->objects()) {
          const std::size_t before = more.size();
          component->getEventsBetween(resumeAt, to, more);
          for (std::size_t k = before; k < more.size(); ++k)
            kept.push_back({index, std::move(more[k])});
          ++index;
        }
      }
      // In the order of a full reading: component by component.
      std::stable_sort(kept.begin(), kept.end(), [](const HandedOut& a, const HandedOut& b) {
        return a.component < b.component;
      });
      record.handedOut = std::move(kept);
    }
    record.keptFrom = nullptr;
    if (!calendar->selected()) continue;
    for (const HandedOut& handed : record.handedOut) list.push_back(handed.occurrence);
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
