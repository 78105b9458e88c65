/*
 * Builds events with an interval of 1, and copies on which no walk has begun.
 */
#include "calendar/iCalEvent.h"

namespace tw {

iCalEvent::iCalEvent() {
  rInterval_ = 1;
}

iCalEvent::iCalEvent(std::shared_ptr<CalendarColours> colours) : iCalBase(std::move(colours)) {
  rInterval_ = 1;
}

iCalEvent::iCalEvent(const iCalEvent& read, std::shared_ptr<CalendarColours> colours)
    : iCalBase(read, std::move(colours)) {
  // Walk::settle may have moved dateStart_ and filled duration_; the saved pair gives the copy
  // both as they were read.
  if (read.readStart_) {
    dateStart_ = read.readStart_->start;
    duration_ = read.readStart_->duration;
  }
}

std::shared_ptr<iCalBase> iCalEvent::copyAsRead(std::shared_ptr<CalendarColours> colours) const {
  return std::shared_ptr<iCalEvent>(new iCalEvent(*this, std::move(colours)));
}

}  // namespace tw
