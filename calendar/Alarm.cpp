#include "calendar/Alarm.h"

namespace tw {

Alarm::Alarm() = default;
Alarm::~Alarm() = default;

}  // namespace tw
