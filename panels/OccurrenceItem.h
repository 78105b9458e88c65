// OccurrenceItem: an occurrence as a timeline item, so that a row showing it (the list view's)
// does on a double click what the occurrence's cell does.
#pragma once

#include <memory>

#include "panels/TimelineItem.h"

namespace tw {

class Occurrence;

class OccurrenceItem : public TimelineItem {
 public:
  explicit OccurrenceItem(std::shared_ptr<Occurrence> occurrence);

  std::shared_ptr<CalendarColours> calendarColours() const override;
  std::string uid() const override;
  std::shared_ptr<Event> icalEvent() const override;
  std::string file() const override;
  std::optional<CalendarDate> occurrenceStart() const override;

 private:
  std::shared_ptr<Occurrence> occurrence_;
};

}  // namespace tw
