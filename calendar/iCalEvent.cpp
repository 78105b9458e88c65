#include "calendar/iCalEvent.h"

namespace tw {

iCalEvent::iCalEvent() {
  rInterval_ = 1;
}

iCalEvent::iCalEvent(std::shared_ptr<CalendarColours> colours) : iCalBase(std::move(colours)) {
  rInterval_ = 1;
}

}  // namespace tw
