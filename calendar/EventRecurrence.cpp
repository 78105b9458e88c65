// The expansion of an event into the occurrences that overlap a window: single events, and the
// incremental walk of a recurrence rule with the dates it lists (RDATE), its exclusions, overrides,
// COUNT and UNTIL.
//
// The walk works in the zone of dateStart: every date it builds has the wall-clock time of day of
// dateStart in that zone, so a series keeps its local time across DST changes (also a time that
// a change skips on one day, which is not carried over to the days after it).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "base/StringFormat.h"
#include "calendar/AllDayOccurrence.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"

namespace tw {
namespace {

// Bounds that keep the integer arithmetic of odd rules defined; real rules stay far inside.
constexpr std::int64_t kMaxInterval = 100000;
constexpr std::int64_t kMaxEntry = 100000;  // a BYMONTHDAY, BYYEARDAY or BYMONTH value
constexpr std::int64_t kMaxYear = 1000000;
constexpr std::int64_t kFieldLimit = 100'000'000;  // any field handed to the date building
// Turns one advance may take to find a later date before the walk is given up.
constexpr int kMaxTurns = 1000;
constexpr double kDayMargin = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of a month (1..12) of the proleptic Gregorian calendar.
int daysInMonth(std::int64_t year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  return kDays[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)];
}

// Weekday (0 Sunday) of a proleptic Gregorian date (month 1..12).
int weekdayOf(std::int64_t year, int month, int day) {
  // Days since 1970-01-01 (Howard Hinnant's days_from_civil).
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = floorDiv(year, 400);
  const auto yearOfEra = static_cast<std::int64_t>(year - era * 400);
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = era * 146097 + dayOfEra - 719468;
  return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

int clampYear(std::int64_t year) {
  return static_cast<int>(std::clamp<std::int64_t>(year, -kMaxYear, kMaxYear));
}

// A year and a month outside 1..12 as the lenient building reads them (month 13 is January of
// the next year, month 0 December of the year before).
struct YearMonth {
  int year;
  int month;
};
YearMonth normalised(std::int64_t year, std::int64_t month) {
  const std::int64_t index = month - 1;
  const std::int64_t years = floorDiv(index, 12);
  return {clampYear(year + years), static_cast<int>(index - years * 12 + 1)};
}

std::int64_t entryValue(const std::string& text) {
  return std::clamp<std::int64_t>(Component::integerValue(text), -kMaxEntry, kMaxEntry);
}

// A month day of a month: a negative value counts back from the month's end (-1 is its last
// day); 0 and values beyond the month are left to the lenient building.
int resolvedMonthDay(std::int64_t value, int year, int month) {
  if (value < 0) value += daysInMonth(year, month) + 1;
  return static_cast<int>(value);
}

// A year day as a day number counted from 1 January (day 1); a negative value counts back from
// the year's end.
int resolvedYearDay(std::int64_t value, int year) {
  if (value < 0) value += (isLeapYear(year) ? 366 : 365) + 1;
  return static_cast<int>(value);
}

bool anyDay(const std::array<bool, 7>& days) {
  return std::any_of(days.begin(), days.end(), [](bool set) { return set; });
}

}  // namespace

// The walk's helpers, and a saved copy of every field a walk changes.
struct Event::Walk {
  // INTERVAL below 1 counts as 1.
  static int interval(const Event& e) {
    return static_cast<int>(std::clamp<std::int64_t>(e.rInterval_, 1, kMaxInterval));
  }

  // The date of the (lenient) fields at the walk's time of day (see setTimeOfDay), in the zone
  // of dateStart.
  static CalendarDate at(Event& e, std::int64_t year, std::int64_t month, std::int64_t day) {
    ++e.walkSteps_;  // every date the walk tries counts as a step of its bound
    auto field = [](std::int64_t v) {
      return static_cast<int>(std::clamp<std::int64_t>(v, -kFieldLimit, kFieldLimit));
    };
    return CalendarDate::fromFields(field(year), field(month), field(day), e.walk_->walkHour,
                                    e.walk_->walkMinute, e.walk_->walkSecond, e.dateStart_->zone());
  }

  // The time of day every date of the walk has: that of dateStart, its fraction of a second
  // included; for an all-day event the first instant of the day (01:00 where a change skips
  // midnight), whatever time of day dateStart itself has.
  static void setTimeOfDay(Event& e) {
    const CalendarDate& s = *e.dateStart_;
    if (e.allDayEvent_) {
      e.walk_->walkHour = e.walk_->walkMinute = 0;
      e.walk_->walkSecond = 0;
      return;
    }
    // The fraction without a call to floor (instants are far inside the range of a 64-bit
    // integer).
    const double instant = s.instant();
    double whole = static_cast<double>(static_cast<std::int64_t>(instant));
    if (whole > instant) whole -= 1;
    e.walk_->walkHour = s.hour();
    e.walk_->walkMinute = s.minute();
    e.walk_->walkSecond = s.second() + (instant - whole);
  }

  // The entry at index of the list once resolved for the period and put in increasing order, so
  // that a walk through a list such as 15,1 never steps back in time. The sorted entries are
  // kept for the period: a walk through a list of n entries then costs n steps, not n sorts.
  template <class Resolve>
  static int sortedEntry(Event& e, const std::vector<std::string>& list, std::int64_t period,
                         std::size_t index, Resolve resolve) {
    if (list.size() == 1) return resolve(entryValue(list.front()));
    SortedEntries& kept = e.walk_->sortedEntries;
    if (kept.list != list.data() || kept.size != list.size() || kept.period != period) {
      kept.values.resize(list.size());
      for (std::size_t i = 0; i < list.size(); ++i) kept.values[i] = resolve(entryValue(list[i]));
      std::sort(kept.values.begin(), kept.values.end());
      kept.list = list.data();
      kept.size = list.size();
      kept.period = period;
    }
    return kept.values[std::min(index, list.size() - 1)];
  }

  static void addMonths(Event& e, std::int64_t months) {
    YearMonth next = normalised(e.walk_->runningYear, std::int64_t{e.walk_->runningMonth} + months);
    e.walk_->runningYear = next.year;
    e.walk_->runningMonth = next.month;
  }

  static void addYears(Event& e, std::int64_t years) {
    e.walk_->runningYear = clampYear(std::int64_t{e.walk_->runningYear} + years);
  }

  // The part of the first turn that changes what was read: the walk's time of day, the listed
  // dates in time order and the moved yearly start. Once done, it changes nothing more.
  static void settle(Event& e) {
    e.walk();
    CalendarDate& s = *e.dateStart_;
    (void)e.allDayDays();  // from the dates as read, before the start may move below
    setTimeOfDay(e);
    // The listed dates in time order (a stable sort keeps the file's order of equal ones).
    if (!std::is_sorted(e.rdates().begin(), e.rdates().end(), startsEarlier))
      std::stable_sort(e.recurrence().rdates.begin(), e.recurrence().rdates.end(), startsEarlier);
    if (e.rFrequency_ == kYearly && e.parts().byMonthDay.size() == 1 && !e.startAdjusted_) {
      e.readStart_ = std::make_unique<ReadStart>(ReadStart{s, e.duration_});
      // The start moves to the rule's month day; an end read from the file keeps the length.
      if (e.duration_ == 0 && e.dateEnd_) e.duration_ = std::fabs(e.dateEnd_->secondsSince(s));
      int day = resolvedMonthDay(entryValue(e.parts().byMonthDay.front()), s.year(), s.month());
      s = at(e, s.year(), s.month(), day);
    }
    e.startAdjusted_ = true;
  }

  // The first turn of a walk: the start, the walk fields and the first proposed occurrence.
  static void start(Event& e) {
    settle(e);
    CalendarDate& s = *e.dateStart_;
    e.walk_->listedIndex = 0;
    e.walk_->sortedEntries = SortedEntries{};
    e.walk_->weekDayMask = weekMask(e);
    e.walk_->runningDate = s;
    e.walk_->repeats = 1;
    e.walk_->runningDayOfWeek = e.calDayofWeekFromDate(s);
    e.walk_->runningMonthDayIndex = 0;
    e.walk_->runningMonth = s.month();
    e.walk_->runningMonthIndex = 0;
    e.walk_->runningYear = s.year();
    e.walk_->proposedStartDate = s;
    e.walk_->proposedEndDate = e.occurrenceEnd(s);
    e.walk_->proposedRecurrence.reset();
    e.walk_->proposedOriginal.reset();
  }

  static bool startsEarlier(const ListedDate& a, const ListedDate& b) {
    return a.start.isEarlierThan(b.start);
  }

  // Hands out the listed dates that start before limit and have not been handed out or passed,
  // in time order, each subject to the overrides and exclusions, and each once: a listed date
  // that names the same occurrence as the one before it is passed over, and so are those that
  // name ruleStart, the rule's next start (which the rule hands out itself). False when the
  // walk's step bound stopped it.
  static bool handOutListed(Event& e, OccurrenceList& list, const CalendarDate& from,
                            const CalendarDate& to, double limit, const CalendarDate* ruleStart) {
    auto& listed = e.parts().rdates;
    if (e.walk_->listedIndex >= listed.size()) return true;
    const CalendarDate walkStart = e.walk_->proposedStartDate;
    const CalendarDate walkEnd = e.walk_->proposedEndDate;
    const std::shared_ptr<Component> walkRecurrence = e.walk_->proposedRecurrence;
    const std::optional<CalendarDate> walkOriginal = e.walk_->proposedOriginal;
    bool finished = true;
    while (e.walk_->listedIndex < listed.size() &&
           listed[e.walk_->listedIndex].start.instant() < limit) {
      if (e.walkStepLimit_ != 0 && e.walkSteps_ >= e.walkStepLimit_) {
        finished = false;
        break;
      }
      ++e.walkSteps_;
      const ListedDate& date = listed[e.walk_->listedIndex++];
      while (e.walk_->listedIndex < listed.size() &&
             e.namesOccurrence(listed[e.walk_->listedIndex].start, date.start))
        ++e.walk_->listedIndex;
      // Replaced by an override, which is handed out by its own times.
      if (overrideFor(e, date.start)) continue;
      e.walk_->proposedStartDate = date.start;
      e.walk_->proposedEndDate =
          date.seconds ? date.start.addingSeconds(*date.seconds) : e.occurrenceEnd(date.start);
      e.walk_->proposedRecurrence.reset();
      e.walk_->proposedOriginal.reset();
      moveByFutureOverride(e, date.start);
      if (dateFrom(e.walk_->proposedStartDate, e.walk_->proposedEndDate, from, to))
        e.proposeEventFor(list);
    }
    if (finished && ruleStart)
      while (e.walk_->listedIndex < listed.size() &&
             e.namesOccurrence(listed[e.walk_->listedIndex].start, *ruleStart))
        ++e.walk_->listedIndex;
    e.walk_->proposedStartDate = walkStart;
    e.walk_->proposedEndDate = walkEnd;
    e.walk_->proposedRecurrence = walkRecurrence;
    e.walk_->proposedOriginal = walkOriginal;
    return finished;
  }

  // The index of the first override whose RECURRENCE-ID names the occurrence at start, or none.
  static std::optional<std::size_t> overrideFor(const Event& e, const CalendarDate& start) {
    for (std::size_t i = 0; i < e.parts().recurrenceEvents.size(); ++i) {
      const auto& component = e.parts().recurrenceEvents[i];
      if (component && component->recurrenceDate() &&
          e.namesOccurrence(*component->recurrenceDate(), start))
        return i;
    }
    return std::nullopt;
  }

  // The THISANDFUTURE override in force for the occurrence at start: the one with the latest
  // RECURRENCE-ID before it (by day for an all-day series), or none.
  static const Component* futureOverrideFor(const Event& e, const CalendarDate& start) {
    const Component* found = nullptr;
    for (const auto& component : e.parts().recurrenceEvents) {
      if (!component || !component->rangeThisAndFuture() || !component->recurrenceDate()) continue;
      const CalendarDate& id = *component->recurrenceDate();
      const bool before = e.allDayEvent_
                              ? id.inZone(start.zone()).dayOfCommonEra() < start.dayOfCommonEra()
                              : id.isEarlierThan(start);
      if (before && (!found || !id.isEarlierThan(*found->recurrenceDate())))
        found = component.get();
    }
    return found;
  }

  // Moves the proposed occurrence, whose rule start is start, as the THISANDFUTURE override in
  // force moved its own: by the same change of day and time of day (in the series' zone, so a
  // series keeps its wall-clock time across DST changes), lasting as long as the override, with
  // the override's title. False when no such override is in force.
  static bool moveByFutureOverride(Event& e, const CalendarDate& start) {
    const Component* future = futureOverrideFor(e, start);
    if (!future) return false;
    const TimeZone& zone = start.zone();
    const CalendarDate id = future->recurrenceDate()->inZone(zone);
    const CalendarDate moved = (future->dateStart() ? *future->dateStart() : id).inZone(zone);
    auto secondOfDay = [](const CalendarDate& date) {
      return date.hour() * 3600 + date.minute() * 60 + date.second();
    };
    const int days = moved.dayOfCommonEra() - id.dayOfCommonEra();
    const int seconds = secondOfDay(moved) - secondOfDay(id);
    const CalendarDate movedStart =
        days == 0 && seconds == 0
            ? start
            : CalendarDate::fromFields(start.year(), start.month(), start.day() + days,
                                       start.hour(), start.minute(), start.second() + seconds,
                                       zone);
    e.walk_->proposedStartDate = movedStart;
    if (!future->dateStart())
      e.walk_->proposedEndDate = e.occurrenceEnd(movedStart);
    else if (future->allDayEvent())
      e.walk_->proposedEndDate = future->occurrenceEnd(movedStart);
    else
      e.walk_->proposedEndDate = movedStart.addingSeconds(std::trunc(future->getDuration()));
    for (const auto& component : e.parts().recurrenceEvents)
      if (component.get() == future) e.walk_->proposedRecurrence = component;
    e.walk_->proposedOriginal = start;
    return true;
  }

  // The rule's days as a mask of positions in the week that starts at rWeekDayStart.
  static std::uint8_t weekMask(const Event& e) {
    unsigned mask = 0;
    for (int position = 0; position < 7; ++position)
      if (e.rDays_[static_cast<std::size_t>(e.systemDayofWeekFromCalDayofWeek(position))])
        mask |= 1u << position;
    return static_cast<std::uint8_t>(mask);
  }

  // Moves runningDate to the rule's next start; false when it did not move forward.
  static bool advance(Event& e) {
    const double previous = e.walk_->runningDate->instant();
    switch (e.rFrequency_) {
      case kDaily: {
        const CalendarDate& r = *e.walk_->runningDate;
        e.walk_->runningDate = at(e, r.year(), r.month(), std::int64_t{r.day()} + interval(e));
        break;
      }
      case kWeekly:
        e.nextDayOfWeek();
        break;
      case kMonthly:
        e.incrementMonthly();
        break;
      case kYearly:
        e.incrementYearly();
        break;
      default:
        return false;
    }
    return e.walk_->runningDate->instant() > previous;
  }

  static void giveUp(Event& e) {
    NSLog(
        formatString("Gave up expanding the recurring event '%@': its rule stopped moving "
                     "forward after %d occurrences",
                     {e.title(), static_cast<long long>(e.walk_->repeats)}));
    e.exhausted_ = true;
  }

  static void ensureOverrideStates(Event& e) {
    if (e.walk_->overrideStates.size() < e.parts().recurrenceEvents.size())
      e.walk_->overrideStates.resize(e.parts().recurrenceEvents.size());
  }

  static OverrideState* stateOf(Event& e, const Component* component) {
    ensureOverrideStates(e);
    for (std::size_t i = 0; i < e.parts().recurrenceEvents.size(); ++i)
      if (e.parts().recurrenceEvents[i].get() == component) return &e.walk_->overrideStates[i];
    return nullptr;
  }

  // The start and end an override gives its occurrence: its own start, or the rule's start when
  // it has none.
  static std::pair<CalendarDate, CalendarDate> overrideTimes(const Event& e,
                                                             const Component& component) {
    if (component.dateStart()) {
      const CalendarDate& start = *component.dateStart();
      if (component.allDayEvent()) return {start, component.occurrenceEnd(start)};
      return {start, start.addingSeconds(std::trunc(component.getDuration()))};
    }
    const CalendarDate& start = *component.recurrenceDate();
    return {start, e.occurrenceEnd(start)};
  }

  // Hands out the overrides whose own times overlap the window and that have not been handed
  // out yet, wherever the walk stands: an override that replaces an occurrence of the series
  // (which the walk then leaves out) and one whose RECURRENCE-ID the series never reaches (after
  // its UNTIL or COUNT, or on no date of its rule) alike show once, at their own times.
  static void handOutOverrides(Event& e, OccurrenceList& list, const CalendarDate& from,
                               const CalendarDate& to) {
    if (e.parts().recurrenceEvents.empty()) return;
    e.walk();
    ensureOverrideStates(e);
    for (std::size_t i = 0; i < e.parts().recurrenceEvents.size(); ++i) {
      const auto& component = e.parts().recurrenceEvents[i];
      if (e.walk_->overrideStates[i].handedOut || !component || !component->recurrenceDate())
        continue;
      auto [start, end] = overrideTimes(e, *component);
      if (!dateFrom(start, end, from, to)) continue;
      CalendarDate walkStart = e.walk_->proposedStartDate;
      CalendarDate walkEnd = e.walk_->proposedEndDate;
      std::shared_ptr<Component> walkRecurrence = e.walk_->proposedRecurrence;
      std::optional<CalendarDate> walkOriginal = e.walk_->proposedOriginal;
      e.walk_->proposedStartDate = start;
      e.walk_->proposedEndDate = end;
      e.walk_->proposedRecurrence = component;
      e.walk_->proposedOriginal.reset();
      e.proposeEventFor(list);
      e.walk_->overrideStates[i].handedOut = true;
      e.walk_->proposedStartDate = walkStart;
      e.walk_->proposedEndDate = walkEnd;
      e.walk_->proposedRecurrence = walkRecurrence;
      e.walk_->proposedOriginal = walkOriginal;
    }
  }
};

// --- queries -----------------------------------------------------------------------------------

void Event::getEventsBetween(const CalendarDate& from, const CalendarDate& to,
                             OccurrenceList& into) {
  if (!dateStart_) return;
  if (!walks()) {
    if (exhausted_) return;
    CalendarDate end = *getDateEnd();
    if (end.isEarlierThan(from)) {
      exhausted_ = true;
      return;
    }
    if (dateFrom(*dateStart_, end, from, to)) {
      exhausted_ = true;
      handOut(into, *dateStart_, occurrenceEnd(*dateStart_), nullptr, std::nullopt);
    }
    return;
  }
  doRepeat(into, from, to);
  // Overrides moved out of the stretch the walk covers are handed out by their own times.
  Walk::handOutOverrides(*this, into, from, to);
}

void Event::settleReading() {
  if (dateStart_ && walks() && !startAdjusted_) Walk::settle(*this);
}

void Event::getSpecialEventsBetween(const CalendarDate& from, const CalendarDate& to,
                                    OccurrenceList& into) {
  // A walk of its own, from the start; the regular walk's state and end are put back after.
  std::unique_ptr<WalkState> saved = std::move(walk_);
  const bool savedExhausted = exhausted_;
  exhausted_ = false;
  getEventsBetween(from, to, into);
  walk_ = std::move(saved);
  exhausted_ = savedExhausted;
}

// --- the walk ----------------------------------------------------------------------------------

void Event::doRepeat(OccurrenceList& list, const CalendarDate& from, const CalendarDate& to) {
  if (!dateStart_ || !walks()) return;
  walk();
  walkSteps_ = 0;
  // The rule has ended; dates it lists may still lie ahead.
  if (exhausted_) {
    if (walk_->runningDate) Walk::handOutListed(*this, list, from, to, to.instant(), nullptr);
    return;
  }
  if (!walk_->runningDate) Walk::start(*this);
  const double fromInstant = from.instant();
  const double toInstant = to.instant();
  const bool allDay = allDayEvent_;
  const double duration = getDuration();
  // The proposed occurrence of the rule is built as a date only when it is handed out or the
  // walk stops; in between its start is runningDate.
  bool proposedBuilt = true;
  auto buildProposed = [&] {
    if (proposedBuilt) return;
    walk_->proposedStartDate = *walk_->runningDate;
    walk_->proposedEndDate =
        allDay ? occurrenceEnd(*walk_->runningDate) : walk_->runningDate->addingSeconds(duration);
    proposedBuilt = true;
  };
  // The rule has given its last start: the dates it lists up to the window's end follow.
  auto ruleEnded = [&] {
    buildProposed();
    exhausted_ = true;
    Walk::handOutListed(*this, list, from, to, toInstant, nullptr);
  };
  for (;;) {
    const double start = walk_->runningDate->instant();
    // Listed dates that come before the rule's start are handed out first.
    if (walk_->listedIndex < parts().rdates.size() &&
        !Walk::handOutListed(*this, list, from, to, std::min(start, toInstant),
                             start < toInstant ? &*walk_->runningDate : nullptr)) {
      buildProposed();
      return;
    }
    if (!parts().recurrenceEvents.empty()) {
      buildProposed();
      checkRecurrenceIds();
    }
    // The walk stops at the first start of the rule that is not earlier than the window's end
    // and continues there next time; an occurrence a THISANDFUTURE override moved counts by
    // where it was moved to, so that it is handed out once, in the window it starts in.
    const double effectiveStart =
        walk_->proposedOriginal ? walk_->proposedStartDate.instant() : start;
    if (!(effectiveStart < toInstant)) {
      buildProposed();
      return;
    }
    if (walk_->proposedOriginal) {
      if (dateFrom(walk_->proposedStartDate, walk_->proposedEndDate, from, to))
        proposeEventFor(list);
    } else if (walk_->proposedRecurrence) {
      // Replaced by an override, which is handed out once, when a window covers its own time.
      OverrideState* state = Walk::stateOf(*this, walk_->proposedRecurrence.get());
      if (state && !state->handedOut &&
          dateFrom(walk_->proposedStartDate, walk_->proposedEndDate, from, to)) {
        proposeEventFor(list);
        state->handedOut = true;
      }
    } else if (!(start + duration + (allDay ? kDayMargin : 0) < fromInstant) &&
               !(start > toInstant)) {
      // An all-day occurrence ends by its calendar days, within a day of its length in seconds.
      buildProposed();
      if (!allDay || dateFrom(walk_->proposedStartDate, walk_->proposedEndDate, from, to))
        proposeEventFor(list);
    }
    // A component without a rule has no start after its first.
    if (!recurs()) {
      ruleEnded();
      return;
    }
    if (!Walk::advance(*this)) {
      proposedBuilt = false;
      buildProposed();
      Walk::giveUp(*this);
      Walk::handOutListed(*this, list, from, to, toInstant, nullptr);
      return;
    }
    proposedBuilt = false;
    walk_->proposedRecurrence.reset();
    walk_->proposedOriginal.reset();
    ++walk_->repeats;
    if ((rCount_ > 0 && walk_->repeats > rCount_) ||
        (parts().untilDate && walk_->runningDate->isLaterThan(*parts().untilDate))) {
      ruleEnded();
      return;
    }
    if (walkStepLimit_ != 0 && walkSteps_ >= walkStepLimit_) {
      buildProposed();
      return;
    }
  }
}

void Event::checkRecurrenceIds() {
  walk();
  // The override is looked up by the rule's own start of the occurrence, so that a walk resumed
  // at an overridden occurrence finds the same override again.
  const CalendarDate key = walk_->runningDate ? *walk_->runningDate : walk_->proposedStartDate;
  walk_->proposedOriginal.reset();
  if (auto index = Walk::overrideFor(*this, key)) {
    const auto& component = parts().recurrenceEvents[*index];
    auto [start, end] = Walk::overrideTimes(*this, *component);
    walk_->proposedRecurrence = component;
    walk_->proposedStartDate = start;
    walk_->proposedEndDate = end;
    return;
  }
  walk_->proposedRecurrence.reset();
  // Moved by a THISANDFUTURE override before it.
  Walk::moveByFutureOverride(*this, key);
}

void Event::proposeEventFor(OccurrenceList& list) {
  const WalkState& walk = walkState();
  handOut(list, walk.proposedStartDate, walk.proposedEndDate, walk.proposedRecurrence,
          walk.proposedOriginal);
}

void Event::handOut(OccurrenceList& list, const CalendarDate& start, const CalendarDate& end,
                    const std::shared_ptr<Component>& recurrence,
                    const std::optional<CalendarDate>& original) {
  // An occurrence a THISANDFUTURE override moved is excluded by its rule start, as the
  // recurrence set is made before overrides apply.
  const CalendarDate& named = original ? *original : start;
  for (const CalendarDate& excluded : parts().exdates)
    if (namesOccurrence(excluded, named)) return;
  auto self = std::static_pointer_cast<Event>(weak_from_this().lock());
  std::optional<CalendarDate> replaced;
  if (original)
    replaced = original;
  else if (recurrence)
    replaced = recurrence->recurrenceDate();
  std::shared_ptr<Occurrence> occurrence;
  if (allDayEvent_)
    occurrence = std::make_shared<AllDayOccurrence>(self, start, end, replaced);
  else
    occurrence = std::make_shared<Occurrence>(self, start, end, replaced);
  std::string text;
  if (recurrence) text = recurrence->title();
  occurrence->summary(text.empty() ? title() : std::move(text));
  list.push_back(std::move(occurrence));
}

// --- advancing ---------------------------------------------------------------------------------

void Event::nextDayOfWeek() {
  if (!walk_ || !walk_->runningDate || !dateStart_) return;
  const int step = Walk::interval(*this);
  const CalendarDate& r = *walk_->runningDate;
  if (walk_->weekDayMask == 0) walk_->weekDayMask = Walk::weekMask(*this);
  if (!rIsByDays_ || walk_->weekDayMask == 0) {
    walk_->runningDate = Walk::at(*this, r.year(), r.month(), std::int64_t{r.day()} + 7 * step);
    return;
  }
  // Walk through the week that starts at rWeekDayStart to its next day of the rule, skipping the
  // weeks between periods when the walk passes from the week's last day to its first. The days
  // of the rule are a mask of positions in that week, so that a step costs no day-by-day search.
  const unsigned mask = walk_->weekDayMask;
  const std::int64_t skip = step >= 2 ? 7 * std::int64_t{step} - 7 : 0;
  int position = std::clamp(walk_->runningDayOfWeek, 0, 6);
  std::int64_t days = 0;
  for (int turn = 0; turn < 14; ++turn) {
    const unsigned laterInWeek = mask & ~((2u << position) - 1u);
    if (laterInWeek != 0) {
      const int next = std::countr_zero(laterInWeek);
      days += next - position;
      position = next;
    } else {
      const int next = std::countr_zero(mask);
      days += 7 - position + skip + next;
      position = next;
    }
    CalendarDate next = Walk::at(*this, r.year(), r.month(), std::int64_t{r.day()} + days);
    if (next.isLaterThan(*dateStart_)) {
      walk_->runningDayOfWeek = position;
      walk_->runningDate = std::move(next);
      return;
    }
  }
  walk_->runningDayOfWeek = position;
}

void Event::incrementMonthly() {
  if (!walk_ || !walk_->runningDate || !dateStart_) return;
  const CalendarDate& s = *dateStart_;
  const double previous = walk_->runningDate->instant();
  const int step = Walk::interval(*this);
  const bool monthDays = !parts().byMonthDay.empty();
  const bool weekdays = !monthDays && anyDay(rDays_);
  const std::size_t count = monthDays ? parts().byMonthDay.size() : 1;
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    if (!weekdays) {
      ++walk_->runningMonthDayIndex;
      if (walk_->runningMonthDayIndex >= count) {
        walk_->runningMonthDayIndex = 0;
        Walk::addMonths(*this, step);
      }
      const int year = walk_->runningYear, month = walk_->runningMonth;
      const int day =
          monthDays ? Walk::sortedEntry(*this, parts().byMonthDay, std::int64_t{year} * 12 + month,
                                        walk_->runningMonthDayIndex,
                                        [year, month](std::int64_t value) {
                                          return resolvedMonthDay(value, year, month);
                                        })
                    : s.day();
      walk_->runningDate = Walk::at(*this, year, month, day);
    } else {
      Walk::addMonths(*this, step);
      walk_->runningDay = 1;
      int weekday = weekdayOf(walk_->runningYear, walk_->runningMonth, 1);
      while (!rDays_[static_cast<std::size_t>(weekday % 7)] && walk_->runningDay <= 19) {
        ++walk_->runningDay;
        ++weekday;
      }
      if (walk_->runningDay > 9) {
        NSLog("Could not find the correct week day of the month in 'incrementMonthly'");
        walk_->runningDay = 1;
      }
      std::int64_t day;
      if (rOrdWeek_ > 0) {
        day = walk_->runningDay + 7 * (std::int64_t{rOrdWeek_} - 1);
      } else {
        // The fifth such weekday, or the fourth when the month has no fifth: the last one.
        day = walk_->runningDay + 28;
        if (day > daysInMonth(walk_->runningYear, walk_->runningMonth)) day -= 7;
      }
      walk_->runningDate = Walk::at(*this, walk_->runningYear, walk_->runningMonth, day);
    }
    if (walk_->runningDate->instant() > previous) return;
  }
}

void Event::incrementYearly() {
  if (!walk_ || !walk_->runningDate || !dateStart_) return;
  const CalendarDate& s = *dateStart_;
  const double previous = walk_->runningDate->instant();
  const int step = Walk::interval(*this);
  auto month = [this](std::size_t index) {
    return Walk::sortedEntry(*this, parts().byMonth, 0, index,
                             [](std::int64_t value) { return static_cast<int>(value); });
  };
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    ++walk_->runningMonthIndex;
    if (!parts().byYearDay.empty()) {
      if (walk_->runningMonthIndex >= parts().byYearDay.size()) {
        walk_->runningMonthIndex = 0;
        Walk::addYears(*this, step);
      }
      const int year = walk_->runningYear;
      const int day =
          Walk::sortedEntry(*this, parts().byYearDay, year, walk_->runningMonthIndex,
                            [year](std::int64_t value) { return resolvedYearDay(value, year); });
      walk_->runningDate = Walk::at(*this, year, 1, day);
    } else if (rOrdWeek_ != 0) {
      walk_->runningDay = 1;
      if (walk_->runningMonthIndex >= parts().byMonth.size()) {
        walk_->runningMonthIndex = 0;
        Walk::addYears(*this, step);
      }
      // Without BYMONTH the month of dateStart.
      const YearMonth in =
          normalised(walk_->runningYear,
                     parts().byMonth.empty() ? s.month() : month(walk_->runningMonthIndex));
      int weekday = weekdayOf(in.year, in.month, 1);
      while (!rDays_[static_cast<std::size_t>(weekday % 7)] && walk_->runningDay <= 9) {
        ++walk_->runningDay;
        ++weekday;
      }
      if (walk_->runningDay > 9) {
        NSLog("Could not find the correct week day of the month 'incrementYearly'");
        walk_->runningDay = 1;
      }
      std::int64_t day;
      if (rOrdWeek_ > 0) {
        day = walk_->runningDay + 7 * (std::int64_t{rOrdWeek_} - 1);
      } else {
        // The fourth such weekday, or the fifth when the month has one: the last one.
        day = walk_->runningDay + 21;
        if (day + 7 <= daysInMonth(in.year, in.month)) day += 7;
      }
      walk_->runningDate = Walk::at(*this, in.year, in.month, day);
    } else {
      int listed;
      if (!parts().byMonth.empty()) {
        if (walk_->runningMonthIndex >= parts().byMonth.size()) {
          walk_->runningMonthIndex = 0;
          Walk::addYears(*this, step);
        }
        listed = month(walk_->runningMonthIndex);
      } else {
        listed = s.month();
        Walk::addYears(*this, step);
      }
      const YearMonth in = normalised(walk_->runningYear, listed);
      // A single BYMONTHDAY is the day of every month (a negative one counted from each month's
      // own end); otherwise the day of dateStart.
      const int day =
          parts().byMonthDay.size() == 1
              ? resolvedMonthDay(entryValue(parts().byMonthDay.front()), in.year, in.month)
              : s.day();
      walk_->runningDate = Walk::at(*this, in.year, in.month, day);
    }
    if (walk_->runningDate->instant() > previous) return;
  }
}

// --- helpers -----------------------------------------------------------------------------------

int Event::calDayofWeekFromDate(const CalendarDate& date) const {
  return ((date.weekday() - rWeekDayStart_) % 7 + 7) % 7;
}

int Event::systemDayofWeekFromCalDayofWeek(int position) const {
  return ((rWeekDayStart_ + position) % 7 + 7) % 7;
}

bool Event::dateFrom(const CalendarDate& start, const CalendarDate& end, const CalendarDate& from,
                     const CalendarDate& to) {
  return !end.isEarlierThan(from) && !start.isLaterThan(to);
}

std::optional<CalendarDate> Event::getDateEnd() const {
  if (dateEnd_) return dateEnd_;
  if (!dateStart_) return std::nullopt;
  return dateStart_->addingSeconds(getDuration());
}

bool Event::recurs() const {
  return rFrequency_ >= kDaily && rFrequency_ <= kYearly;
}

bool Event::walks() const {
  return recurs() || !parts().rdates.empty() || !parts().recurrenceEvents.empty();
}

}  // namespace tw
