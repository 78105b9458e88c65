// AllDayOccurrence: an all-day occurrence, which the views lay out apart from timed ones.
#pragma once

#include "calendar/Occurrence.h"

namespace tw {

class AllDayOccurrence : public Occurrence {
 public:
  using Occurrence::Occurrence;
  ~AllDayOccurrence() override;
  bool isAllDay() const override { return true; }
};

}  // namespace tw
