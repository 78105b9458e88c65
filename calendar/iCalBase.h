// iCalBase: one component of a calendar file (event, todo or alarm) and the properties it reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CalendarDate.h"
#include "platform/Colour.h"

namespace tw {

class CalendarColours;
class DataEvent;
class iCalAlarm;
class iCalTodo;

// The same aliases as calendar/iCalParser.h declares.
using DataEventList = std::vector<std::shared_ptr<DataEvent>>;
using TodoList = std::vector<std::shared_ptr<iCalTodo>>;

class iCalBase : public std::enable_shared_from_this<iCalBase> {
 public:
  // Recurrence frequencies (rFrequency).
  enum Frequency : std::int32_t { kNone = 0, kDaily = 1, kWeekly = 2, kMonthly = 3, kYearly = 4 };

  // init: summary "", week start Monday, everything else zero or none.
  iCalBase();
  // initWithCalendarColours:
  explicit iCalBase(std::shared_ptr<CalendarColours> colours);
  virtual ~iCalBase();
  iCalBase(const iCalBase&) = delete;
  iCalBase& operator=(const iCalBase&) = delete;

  // --- reading ---
  // Reads one content line.
  virtual void addProperty(const std::string& line);
  void addAlarm(std::shared_ptr<iCalAlarm> alarm);
  void addRecurrenceEvent(std::shared_ptr<iCalBase> component);

  // Cuts a content line into fields at every ':' and ';' (empty fields kept); a ':' or ';'
  // inside double quotes does not cut.
  static std::vector<std::string> splitFields(std::string_view line);

  // Value readers. getDateFrom takes the known parameters off the front of the fields (in
  // place) and reads the date of the value that follows; none when there is no date.
  static std::optional<CalendarDate> getDateFrom(std::vector<std::string>& fields);
  // The zone a TZID parameter names: the Olson id itself, the id without surrounding quotes, a
  // Windows zone name, or a prefixed id ending in an Olson id; else the default zone.
  static TimeZone zoneForTzid(std::string_view name);
  static double getDurationFrom(std::string_view text);
  // The integer value of a text as the components read numbers: leading blanks skipped, an
  // optional sign, then digits up to the first other character; 0 without digits; clamped to
  // the 32-bit range.
  static std::int32_t integerValue(std::string_view text);
  static std::string removeEscapeCharacters(std::string_view text);

  // Property readers (the fields after the property name).
  void setSummary(std::string_view text);
  void setUid(std::string uid) { uid_ = std::move(uid); }
  void setDescription(std::string_view text);
  void addExdate(std::vector<std::string> fields);
  void addDatestart(std::vector<std::string> fields);
  void addDateend(std::vector<std::string> fields);
  void addDuration(const std::vector<std::string>& fields);
  void addRecurrenceDate(std::vector<std::string> fields);

  // Recurrence rule (the line's fields after "RRULE", each one rule part).
  void addRRule(std::vector<std::string> fields);
  void parseByDay(std::string_view value);
  void parseWKST(std::string_view value);
  // Weekday number of a two-letter day name (0 Sunday .. 6 Saturday); 0, logged, when invalid.
  static int getDayOfWeek(std::string_view name);

  // --- accessors ---
  virtual std::string title() const;  // the summary
  virtual bool hasImage() const { return false; }
  const std::string& summary() const { return summary_; }
  // The UID as read; none when the component has none.
  const std::optional<std::string>& uid() const { return uid_; }
  // The UID, or "" when none.
  const std::string& uidText() const;
  bool allDayEvent() const { return allDayEvent_; }
  void setAllDayEvent(bool allDay) { allDayEvent_ = allDay; }
  const std::shared_ptr<CalendarColours>& calendarColours() const { return calendarColours_; }
  std::int32_t specialEventDurationDays() const { return specialEventDurationDays_; }
  std::int32_t specialEventDurationMonths() const { return specialEventDurationMonths_; }
  const std::optional<CalendarDate>& dateStart() const { return dateStart_; }
  void setDateStart(std::optional<CalendarDate> date) { dateStart_ = std::move(date); }
  const std::optional<CalendarDate>& dateEnd() const { return dateEnd_; }
  // The DURATION field as stored (0 means not set); see getDuration.
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  // The length of the component in seconds; an all-day component lasts one second less.
  double getDuration() const;
  const std::vector<std::shared_ptr<iCalAlarm>>& alarms() const { return alarms_; }
  const std::vector<CalendarDate>& exdates() const { return exdates_; }
  const std::vector<std::shared_ptr<iCalBase>>& recurrenceEvents() const {
    return recurrenceEvents_;
  }
  const std::optional<CalendarDate>& recurrenceDate() const { return recurrenceDate_; }
  bool exhausted() const { return exhausted_; }

  // Rule fields.
  std::int32_t rFrequency() const { return rFrequency_; }
  std::int32_t rInterval() const { return rInterval_; }
  std::int32_t rCount() const { return rCount_; }
  const std::optional<CalendarDate>& rUntilDate() const { return rUntilDate_; }
  // The BY lists as text, in rule order; empty when the rule has no such part.
  const std::vector<std::string>& rByYearDay() const { return rByYearDay_; }
  const std::vector<std::string>& rByMonthDay() const { return rByMonthDay_; }
  const std::vector<std::string>& rByMonth() const { return rByMonth_; }
  std::int32_t rOrdWeek() const { return rOrdWeek_; }
  bool rIsByDays() const { return rIsByDays_; }
  const std::array<bool, 7>& rDays() const { return rDays_; }
  std::int32_t rWeekDayStart() const { return rWeekDayStart_; }

  // Colours from the calendar's theme, or the class defaults without one.
  Colour summaryTextColour() const;
  Colour borderColour() const;
  Colour hourTextColour() const;
  Colour gradientStart() const;
  Colour gradientEnd() const;

  // --- queries (the base does nothing; events and todos answer) ---
  virtual void getEventsBetween(const CalendarDate& from, const CalendarDate& to,
                                DataEventList& into);
  virtual void getSpecialEventsBetween(const CalendarDate& from, const CalendarDate& to,
                                       DataEventList& into);
  virtual void getTodosCalendarInto(TodoList& into);

 protected:
  std::string summary_;
  std::optional<std::string> uid_;
  bool allDayEvent_ = false;
  std::shared_ptr<CalendarColours> calendarColours_;
  std::int32_t specialEventDurationDays_ = 0;
  std::int32_t specialEventDurationMonths_ = 0;
  std::optional<CalendarDate> dateStart_;
  std::optional<CalendarDate> dateEnd_;
  double duration_ = 0;
  std::vector<std::shared_ptr<iCalAlarm>> alarms_;
  std::vector<CalendarDate> exdates_;
  std::vector<std::shared_ptr<iCalBase>> recurrenceEvents_;
  std::optional<CalendarDate> recurrenceDate_;

  std::int32_t rFrequency_ = kNone;
  std::int32_t rInterval_ = 0;
  std::int32_t rCount_ = 0;
  std::optional<CalendarDate> rUntilDate_;
  std::vector<std::string> rByYearDay_;
  std::vector<std::string> rByMonthDay_;
  std::vector<std::string> rByMonth_;
  std::int32_t rOrdWeek_ = 0;
  bool rIsByDays_ = false;
  std::array<bool, 7> rDays_{};
  std::int32_t rWeekDayStart_ = 1;

  bool exhausted_ = false;
};

}  // namespace tw
