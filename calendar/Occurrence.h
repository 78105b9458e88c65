// Occurrence: one occurrence of a calendar event as the views show it, with its relative-time
// texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/CalendarDate.h"

namespace tw {

class Event;

class Occurrence {
 public:
  // initWithEvent:start:end:originalStart: keeps the event, local-time copies of start and end,
  // and the replaced start (none unless the occurrence overrides one of a series) unchanged.
  Occurrence(std::shared_ptr<Event> event, const CalendarDate& start, const CalendarDate& end,
             std::optional<CalendarDate> originalStart = std::nullopt);
  virtual ~Occurrence();
  Occurrence(const Occurrence&) = delete;
  Occurrence& operator=(const Occurrence&) = delete;

  // A copy of the date read in the platform's default zone.
  static CalendarDate convertToLocalTimeZone(const CalendarDate& date);

  // The event the occurrence comes from (the reader named Event); none only for an
  // occurrence made without one.
  const std::shared_ptr<Event>& icalEvent() const { return icalEvent_; }
  // The title to show; "" until set (hasSummary tells the two apart).
  const std::string& summary() const { return summary_ ? *summary_ : empty(); }
  bool hasSummary() const { return summary_.has_value(); }
  void summary(std::string text) { summary_ = std::move(text); }
  void setSummary(std::string text) { summary_ = std::move(text); }
  const CalendarDate& getStart() const { return start_; }
  const CalendarDate& getEnd() const { return end_; }
  std::optional<CalendarDate> recurrenceOriginalStart() const {
    if (!recurrenceOriginalStart_) return std::nullopt;
    return *recurrenceOriginalStart_;
  }
  // Views tell all-day occurrences (AllDayOccurrence) apart by this.
  virtual bool isAllDay() const { return false; }

  // Same occurrence: events of the same uid (the same event object when either has no uid)
  // and starts at the same instant.
  bool isEqualTo(const Occurrence& other) const;

  // The relative text for this occurrence now ("in 2 hours 5 mins", "started 10 mins ago"); an
  // all-day occurrence counts whole days, as its cell does ("Tomorrow", "in 3 days", "Now").
  std::string timeIntervalToString() const;
  // The same with the "time remaining" setting given, for a thread other than the main one
  // (which alone reads the preferences).
  virtual std::string timeIntervalToString(bool remaining) const;
  // The relative text for an interval of t seconds to the start (positive for the future).
  std::string timeIntervalToRelativeString(double t) const;
  // Whole seconds until the relative text can next change (1 to 86400).
  virtual std::int32_t whenWillRemainingTimeTextChangeNext() const;
  // The start's time and day ("9:30 - 5 March", "9:30 AM - March 5", "09:30 - 5. März") in the
  // locale's own patterns; the day alone for an all-day occurrence.
  std::string makeDateTimeText() const;

  // The relative text for t seconds to the start and endIn seconds to the end, with the
  // "time remaining" setting given.
  static std::string relativeString(double t, double endIn, bool remaining);
  // The amount text of a number of seconds ("1 hour 1 min", "45 secs").
  static std::string amountString(double seconds);
  // Seconds until a clock reading of now whole seconds next reaches a multiple of the
  // granularity that suits an interval of x seconds.
  static std::int32_t secondsUntilTextChange(double x, long long now);

  // Day of month and month name in the locale's own pattern ("5 March", "March 5", "5. März").
  static std::string asDayMonthString(const CalendarDate& date);

 private:
  static const std::string& empty();

  std::shared_ptr<Event> icalEvent_;
  std::optional<std::string> summary_;
  CalendarDate start_;
  CalendarDate end_;
  // Made only for the few occurrences that replace one of a series.
  std::unique_ptr<const CalendarDate> recurrenceOriginalStart_;
};

}  // namespace tw
