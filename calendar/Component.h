// Component: one component of a calendar file (event, todo or alarm) and the properties it reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CalendarDate.h"
#include "base/Colour.h"

namespace tw {

class CalendarColours;
class Occurrence;
class Alarm;
class Todo;

// The same aliases as calendar/CalendarStore.h declares.
using OccurrenceList = std::vector<std::shared_ptr<Occurrence>>;
using TodoList = std::vector<std::shared_ptr<Todo>>;

class Component : public std::enable_shared_from_this<Component> {
 public:
  // Recurrence frequencies (rFrequency).
  enum Frequency : std::int32_t { kNone = 0, kDaily = 1, kWeekly = 2, kMonthly = 3, kYearly = 4 };

  // init: summary "", week start Monday, everything else zero or none.
  Component();
  // initWithCalendarColours:
  explicit Component(std::shared_ptr<CalendarColours> colours);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // A new component holding what this one read, as the reader left it (no overrides linked, no
  // walk begun), in the given colours; none for a kind that is not copied so. It reads only what
  // the reader wrote, which nothing changes once the component has settled (see
  // Event::settleReading), so it may run on one thread while another walks this component.
  virtual std::shared_ptr<Component> copyAsRead(std::shared_ptr<CalendarColours> colours) const;

  // --- reading ---
  // Reads one content line.
  virtual void addProperty(const std::string& line);
  void addAlarm(std::shared_ptr<Alarm> alarm);
  void addRecurrenceEvent(std::shared_ptr<Component> component);
  // Of the overrides that name the same occurrence (see namesOccurrence), keeps the one with the
  // highest SEQUENCE, the later one on a tie; the rest keep their order.
  void dropRepeatedRecurrenceEvents();

  // Cuts a content line into fields at every ':' and ';' (empty fields kept); a ':' or ';'
  // inside double quotes does not cut.
  static std::vector<std::string> splitFields(std::string_view line);

  // The parameters of a date property that change how its value reads.
  struct DateParameters {
    std::string_view tzid;  // the TZID parameter's value, as written (in the fields read)
    bool haveTzid = false;  // a TZID parameter was given
    bool dateOnly = false;  // VALUE=DATE
  };
  // How many of the fields after a content line's name are its parameters: the pieces between
  // its name and its first ':' outside double quotes. None when the line has no such ':' (and so
  // no value).
  static std::optional<std::size_t> parameterCount(std::string_view line);
  // Reads the first count fields as parameters, wherever each stands among them: TZID and
  // VALUE=DATE; any other parameter, VALUE=DATE-TIME and VALUE=PERIOD included, changes nothing
  // (a period is known by its '/').
  static DateParameters readDateParameters(const std::vector<std::string>& fields,
                                           std::size_t count);
  // The date of one value as the parameters say: "Z" at its end is UTC, TZID names the zone, a
  // floating value is local; a bare date (8 characters, or VALUE=DATE) is local midnight of that
  // day, whatever TZID says. None when the value holds no date.
  static std::optional<CalendarDate> dateFromValue(std::string_view value,
                                                   const DateParameters& parameters);
  // Value readers. getDateFrom takes the first parameterCount fields off the front as the
  // parameters (in place) and reads the date of the value that follows; none when there is no
  // date. Without a count, the leading fields that hold a '=' are the parameters.
  static std::optional<CalendarDate> getDateFrom(std::vector<std::string>& fields);
  static std::optional<CalendarDate> getDateFrom(std::vector<std::string>& fields,
                                                 std::size_t parameterCount);
  // The number of leading fields that hold a '='.
  static std::size_t leadingParameterCount(const std::vector<std::string>& fields);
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
  // The date readers take the number of parameters among the fields (see parameterCount);
  // without it, the leading fields that hold a '=' are the parameters.
  void addExdate(std::vector<std::string> fields, std::optional<std::size_t> parameters = {});
  void addDatestart(std::vector<std::string> fields, std::optional<std::size_t> parameters = {});
  void addDateend(std::vector<std::string> fields, std::optional<std::size_t> parameters = {});
  void addDuration(const std::vector<std::string>& fields);
  // RDATE: dates, date-times and periods (start/end or start/duration), comma lists too.
  void addRdate(std::vector<std::string> fields, std::optional<std::size_t> parameters = {});
  void addRecurrenceDate(std::vector<std::string> fields,
                         std::optional<std::size_t> parameters = {});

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
  // LOCATION, unescaped ("" when none).
  const std::string& location() const { return location_; }
  // The UID, or "" when none.
  const std::string& uidText() const;
  // The path of the file the component was read from; "" for a source without files. The
  // components of one file share the one path.
  std::string file() const;
  // The path as the components of one file share it: one block of characters for the file.
  using SharedPath = std::shared_ptr<const char[]>;
  static SharedPath sharedPath(std::string_view path);
  void setFile(SharedPath path) { file_ = std::move(path); }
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
  // An event that ends before it starts (a DTEND before its DTSTART, or a negative DURATION, as
  // broken exporters write) is read as lasting no time: its end is dropped, so that it reads as
  // one without an end (an all-day event whose DTEND is its DTSTART, which would end a second
  // before it starts, too). Answers whether the end was before the start. Called once the
  // component is read.
  bool dropEndBeforeStart();
  // The calendar days an all-day component spans: from the day of its start to the day of its
  // end, or a DURATION of whole days; 0 when neither gives a whole number of days.
  int allDayDays() const;
  // The end of an occurrence of this component that starts at start: for an all-day component
  // one second before the first instant of the day allDayDays later (in start's zone, so days of
  // 23 or 25 hours and days without a midnight end where they should); else start plus
  // getDuration.
  CalendarDate occurrenceEnd(const CalendarDate& start) const;
  // Whether a date that names an occurrence (a RECURRENCE-ID, an EXDATE, an RDATE) names the one
  // that starts at start: for an all-day component the same calendar day, each read in its own
  // zone; else the same instant.
  bool namesOccurrence(const CalendarDate& date, const CalendarDate& start) const;
  const std::vector<std::shared_ptr<Alarm>>& alarms() const { return alarms_; }
  const std::vector<CalendarDate>& exdates() const { return parts().exdates; }
  const std::vector<std::shared_ptr<Component>>& recurrenceEvents() const {
    return parts().recurrenceEvents;
  }
  const std::optional<CalendarDate>& recurrenceDate() const { return parts().recurrenceDate; }
  // RECURRENCE-ID;RANGE=THISANDFUTURE: the override also moves every later occurrence of its
  // series (until a later one of its kind), and gives them its title.
  bool rangeThisAndFuture() const { return rangeThisAndFuture_; }
  // One extra start that RDATE lists, with the length of its period when it gives one.
  struct ListedDate {
    CalendarDate start;
    std::optional<double> seconds;  // a period's own length; none: the component's duration
  };
  const std::vector<ListedDate>& rdates() const { return parts().rdates; }
  // SEQUENCE (0 when absent): the revision of the component.
  std::int32_t sequence() const { return sequence_; }
  bool exhausted() const { return exhausted_; }

  // Rule fields.
  std::int32_t rFrequency() const { return rFrequency_; }
  std::int32_t rInterval() const { return rInterval_; }
  std::int32_t rCount() const { return rCount_; }
  const std::optional<CalendarDate>& rUntilDate() const { return parts().untilDate; }
  // The BY lists as text, in rule order; empty when the rule has no such part.
  const std::vector<std::string>& rByYearDay() const { return parts().byYearDay; }
  const std::vector<std::string>& rByMonthDay() const { return parts().byMonthDay; }
  const std::vector<std::string>& rByMonth() const { return parts().byMonth; }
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
                                OccurrenceList& into);
  virtual void getSpecialEventsBetween(const CalendarDate& from, const CalendarDate& to,
                                       OccurrenceList& into);
  virtual void getTodosCalendarInto(TodoList& into);

 protected:
  // What the reader wrote of read (see copyAsRead), in the given colours; the alarms are shared.
  Component(const Component& read, std::shared_ptr<CalendarColours> colours);

  // The parts that only recurring events and their overrides have, made when one is read (most
  // components of a store are single events without any of them): the rule's UNTIL and BY
  // lists, the exclusions, the overrides linked, the RECURRENCE-ID and the listed dates.
  struct Recurrence {
    std::optional<CalendarDate> untilDate;
    std::vector<std::string> byYearDay;
    std::vector<std::string> byMonthDay;
    std::vector<std::string> byMonth;
    std::vector<CalendarDate> exdates;
    std::vector<std::shared_ptr<Component>> recurrenceEvents;
    std::optional<CalendarDate> recurrenceDate;
    std::vector<ListedDate> rdates;
  };
  // The parts, made on first use, and read (empty ones when none were made).
  Recurrence& recurrence() {
    if (!recurrence_) recurrence_ = std::make_unique<Recurrence>();
    return *recurrence_;
  }
  const Recurrence& parts() const { return recurrence_ ? *recurrence_ : emptyParts(); }
  static const Recurrence& emptyParts();

  std::string summary_;
  std::optional<std::string> uid_;
  std::string location_;
  SharedPath file_;  // NUL-terminated
  bool allDayEvent_ = false;
  std::shared_ptr<CalendarColours> calendarColours_;
  std::int32_t specialEventDurationDays_ = 0;
  std::int32_t specialEventDurationMonths_ = 0;
  std::optional<CalendarDate> dateStart_;
  std::optional<CalendarDate> dateEnd_;
  double duration_ = 0;
  bool durationFromProperty_ = false;  // duration_ holds a DURATION value
  bool rangeThisAndFuture_ = false;
  mutable int allDayDays_ = -1;  // allDayDays, once worked out
  std::vector<std::shared_ptr<Alarm>> alarms_;
  std::unique_ptr<Recurrence> recurrence_;
  std::int32_t sequence_ = 0;

  std::int32_t rFrequency_ = kNone;
  std::int32_t rInterval_ = 0;
  std::int32_t rCount_ = 0;
  std::int32_t rOrdWeek_ = 0;
  bool rIsByDays_ = false;
  std::array<bool, 7> rDays_{};
  std::int32_t rWeekDayStart_ = 1;

  bool exhausted_ = false;
};

}  // namespace tw
