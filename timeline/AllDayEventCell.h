// AllDayEventCell: an all-day occurrence on the timeline, counted in days and weeks.
#pragma once

#include "timeline/EventCell.h"

namespace tw {

class AllDayEventCell : public EventCell {
 public:
  // The base sets its texts before this class exists; they are set again with the day counts.
  AllDayEventCell(std::shared_ptr<Occurrence> dataEvent, TimelineView& view);

  // The event's duration, one day when it is below a second.
  double duration() const override;
  // "Tomorrow", else the day count.
  std::string relativeTimeString() const override;
  // "Now" while it runs; otherwise the days or weeks ahead ("in 2 days") or since its end.
  std::string dayIntervalToString() const;
  // The first day, or the first and last days when both fit the width with a separator between.
  DateLine dateLine(float width) const override;
};

}  // namespace tw
