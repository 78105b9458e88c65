// Event: an event of a calendar file, which expands itself into occurrences for a window.
#pragma once

#include <memory>

#include "calendar/Component.h"

namespace tw {

class Event : public Component {
 public:
  // init: no recurrence, interval 1.
  Event();
  explicit Event(std::shared_ptr<CalendarColours> colours);

  std::shared_ptr<Component> copyAsRead(std::shared_ptr<CalendarColours> colours) const override;
  // Makes, on an event its calendar walks, the changes to what was read that its first walk
  // makes (the listed dates put in time order, a yearly start moved to its one BYMONTHDAY), so
  // that from then on a walk changes only the walk's own state and copyAsRead may run beside it.
  void settleReading();

  // --- expansion (calendar/EventRecurrence.cpp) ---
  // Appends the event's new occurrences overlapping the window to the list.
  void getEventsBetween(const CalendarDate& from, const CalendarDate& to,
                        OccurrenceList& into) override;
  // The same over a fresh walk that leaves the regular walk as it was.
  void getSpecialEventsBetween(const CalendarDate& from, const CalendarDate& to,
                               OccurrenceList& into) override;
  // The walk of a recurring event.
  void doRepeat(OccurrenceList& list, const CalendarDate& from, const CalendarDate& to);
  // Hands out the proposed occurrence.
  void proposeEventFor(OccurrenceList& list);
  // Looks up an override for the proposed start.
  void checkRecurrenceIds();
  // Advance runningDate to the next occurrence of a weekly, monthly or yearly rule.
  void nextDayOfWeek();
  void incrementMonthly();
  void incrementYearly();
  // Position of the date in the week that starts at rWeekDayStart (0..6), and back.
  int calDayofWeekFromDate(const CalendarDate& date) const;
  int systemDayofWeekFromCalDayofWeek(int position) const;
  // True unless end is earlier than from or start later than to (inclusive bounds).
  static bool dateFrom(const CalendarDate& start, const CalendarDate& end, const CalendarDate& from,
                       const CalendarDate& to);
  // dateEnd, or dateStart plus getDuration seconds; none without a start.
  std::optional<CalendarDate> getDateEnd() const;
  // Whether the event has a recurrence rule.
  bool recurs() const;
  // Whether the event is expanded by the walk: it has a rule, dates it lists (RDATE), or
  // overrides of its occurrences.
  bool walks() const;
  // Bounds the steps a walk takes per call, a step being each date the walk tries: once a walk
  // has tried n dates in one call it stops after that advance as if exhausted for that call, and
  // goes on from there on the next one. 0, the default, is no bound. For callers (such as the
  // fuzz targets) that must bound legal but long walks.
  void setWalkStepLimit(std::uint64_t steps) { walkStepLimit_ = steps; }
  std::uint64_t walkStepLimit() const { return walkStepLimit_; }
  // The steps the last walk took (in the last call that walked).
  std::uint64_t walkSteps() const { return walkSteps_; }

  // Walk state (a fresh walk's before the first walk).
  const CalendarDate& proposedStartDate() const { return walkState().proposedStartDate; }
  const CalendarDate& proposedEndDate() const { return walkState().proposedEndDate; }
  const std::shared_ptr<Component>& proposedRecurrence() const {
    return walkState().proposedRecurrence;
  }
  const std::optional<CalendarDate>& runningDate() const { return walkState().runningDate; }
  std::int32_t repeats() const { return walkState().repeats; }

 protected:
  // Expansion bookkeeping (calendar/EventRecurrence.cpp). Overrides are handed out at their
  // own times, once each; their states follow the order of recurrenceEvents.
  struct OverrideState {
    bool handedOut = false;
  };
  // The entries of a BYMONTHDAY, BYYEARDAY or BYMONTH list resolved for one period (a month, a
  // year) and sorted, kept while the walk stays in that period so that a step through a long
  // list does not sort it again. Keyed by the list's storage and size and the period.
  struct SortedEntries {
    const std::string* list = nullptr;
    std::size_t size = 0;
    std::int64_t period = 0;
    std::vector<int> values;
  };
  // What a walk of the rule changes, made when the event is first walked (most events of a
  // store never are: they do not recur), so that an event that does not walk carries none of it.
  struct WalkState {
    CalendarDate proposedStartDate;
    CalendarDate proposedEndDate;
    std::shared_ptr<Component> proposedRecurrence;
    // The rule's own start of the proposed occurrence when a THISANDFUTURE override moved it
    // (proposedRecurrence is then that override); none otherwise.
    std::optional<CalendarDate> proposedOriginal;
    std::optional<CalendarDate> runningDate;
    std::int32_t repeats = 0;
    std::int32_t runningDay = 0;
    std::int32_t runningDayOfWeek = 0;
    std::int32_t runningMonth = 0;
    std::int32_t runningYear = 0;
    std::uint32_t runningMonthDayIndex = 0;
    std::uint32_t runningMonthIndex = 0;
    std::vector<OverrideState> overrideStates;
    std::size_t listedIndex = 0;  // the first listed date (rdates) not handed out or passed
    // The time of day of every date the walk builds, set when a walk starts.
    int walkHour = 0;
    int walkMinute = 0;
    double walkSecond = 0;
    // The BYDAY days as positions in the week that starts at rWeekDayStart (bit 0 its first
    // day), worked out when a walk starts.
    std::uint8_t weekDayMask = 0;
    SortedEntries sortedEntries;
  };
  // The walk's state, made on first use.
  WalkState& walk() {
    if (!walk_) walk_ = std::make_unique<WalkState>();
    return *walk_;
  }
  const WalkState& walkState() const;
  // Hands out one occurrence of the event from start to end; recurrence is the override it
  // comes from and original the start it replaces, when it does.
  void handOut(OccurrenceList& list, const CalendarDate& start, const CalendarDate& end,
               const std::shared_ptr<Component>& recurrence,
               const std::optional<CalendarDate>& original);

  std::unique_ptr<WalkState> walk_;
  bool startAdjusted_ = false;  // the yearly single-BYMONTHDAY start has been set
  // The start and DURATION as read, kept when the walk moved the start (see startAdjusted_).
  struct ReadStart {
    CalendarDate start;
    double duration = 0;
  };
  std::unique_ptr<ReadStart> readStart_;
  std::uint64_t walkStepLimit_ = 0;  // 0: no bound
  std::uint64_t walkSteps_ = 0;      // dates tried in this call, look-ahead walks included

 private:
  Event(const Event& read, std::shared_ptr<CalendarColours> colours);

  struct Walk;  // the walk's helpers and saved state
};

}  // namespace tw
