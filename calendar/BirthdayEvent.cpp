/*
 * Sets up a birthday as a yearly all-day event in the default zone, and works out the age in its
 * title from the occurrence being walked.
 */
#include "calendar/BirthdayEvent.h"

#include "base/StringFormat.h"
#include "base/StringTables.h"

namespace tw {

BirthdayEvent::BirthdayEvent(std::shared_ptr<CalendarColours> colours, std::string_view summary,
                             const CalendarDate& birthdayDate, bool hasYear)
    : Event(std::move(colours)), hasYear_(hasYear) {
  setSummary(summary);
  // Only the year, month and day are taken over; any time of day in the given date is dropped.
  dateStart_ = CalendarDate::fromFields(birthdayDate.year(), birthdayDate.month(),
                                        birthdayDate.day(), 0, 0, 0, TimeZone::defaultZone());
  duration_ = 86400;
  allDayEvent_ = true;
  rFrequency_ = kYearly;
  rInterval_ = 1;
  recurrence().byMonth = {std::to_string(birthdayDate.month())};
}

std::string BirthdayEvent::title() const {
  // The walk has a proposed start once it has begun (runningDate is set with it).
  if (hasYear_ && dateStart_ && runningDate()) {
    // The age is a difference of years: born in 1980, the 2024 occurrence says 44.
    long long age = proposedStartDate().year() - dateStart_->year();
    return formatString(localizedString("%@'s Birthday, %d years old"), {summary_, age});
  }
  return formatString(localizedString("%@'s Birthday"), {summary_});
}

}  // namespace tw
