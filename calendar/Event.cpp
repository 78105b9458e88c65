/*
 * Builds events with interval 1, and copies them with the start and duration they were read with,
 * even after a walk moved the start.
 */
#include "calendar/Event.h"

namespace tw {

Event::Event() {
  rInterval_ = 1;
}

Event::Event(std::shared_ptr<CalendarColours> colours) : Component(std::move(colours)) {
  rInterval_ = 1;
}

Event::Event(const Event& read, std::shared_ptr<CalendarColours> colours)
    : Component(read, std::move(colours)) {
  if (read.readStart_) {
    dateStart_ = read.readStart_->start;
    duration_ = read.readStart_->duration;
  }
}

const Event::WalkState& Event::walkState() const {
  // Shared by all events without a walk, so asking creates no state.
  static const WalkState kFresh;
  return walk_ ? *walk_ : kFresh;
}

std::shared_ptr<Component> Event::copyAsRead(std::shared_ptr<CalendarColours> colours) const {
  return std::shared_ptr<Event>(new Event(*this, std::move(colours)));
}

}  // namespace tw
