/*
 * Answers a row's questions from the occurrence it holds: colours, uid and file come through that
 * occurrence's calendar event, the start from the occurrence itself. With no occurrence or no
 * event the answer is null, an empty string or no date.
 */
#include "panels/OccurrenceItem.h"

#include "calendar/Event.h"
#include "calendar/Occurrence.h"

namespace tw {

OccurrenceItem::OccurrenceItem(std::shared_ptr<Occurrence> occurrence)
    : occurrence_(std::move(occurrence)) {}

std::shared_ptr<CalendarColours> OccurrenceItem::calendarColours() const {
  auto event = icalEvent();
  return event ? event->calendarColours() : nullptr;
}

std::string OccurrenceItem::uid() const {
  auto event = icalEvent();
  return event ? event->uidText() : std::string();
}

std::shared_ptr<Event> OccurrenceItem::icalEvent() const {
  return occurrence_ ? occurrence_->icalEvent() : nullptr;
}

std::string OccurrenceItem::file() const {
  auto event = icalEvent();
  return event ? event->file() : std::string();
}

std::optional<CalendarDate> OccurrenceItem::occurrenceStart() const {
  if (!occurrence_) return std::nullopt;
  return occurrence_->getStart();
}

}  // namespace tw
