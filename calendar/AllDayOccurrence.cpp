#include "calendar/AllDayOccurrence.h"

namespace tw {

AllDayOccurrence::~AllDayOccurrence() = default;

}  // namespace tw
