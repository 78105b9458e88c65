// AllDayOccurrence: an all-day occurrence, which the views lay out apart from timed ones.
#pragma once

#include "calendar/Occurrence.h"

namespace tw {

class AllDayOccurrence : public Occurrence {
 public:
  using Occurrence::Occurrence;
  ~AllDayOccurrence() override;
  bool isAllDay() const override { return true; }

  // Whole days, as the all-day cell counts them: "Tomorrow", "Now" while a day of it runs,
  // else "in 3 days", "1 week 2 days ago" and the like.
  using Occurrence::timeIntervalToString;
  std::string timeIntervalToString(bool remaining) const override;
  // Until the next local midnight, when the day count changes.
  std::int32_t whenWillRemainingTimeTextChangeNext() const override;

  // The day count text for an all-day span from start to end seen on the day `today` (days of
  // the common era, each date in its own zone).
  static std::string dayIntervalText(const CalendarDate& start, const CalendarDate& end, int today);
};

}  // namespace tw
