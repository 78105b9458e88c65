/*
 * Defines the alarm's constructor and destructor; its line reading is inherited.
 */
#include "calendar/iCalAlarm.h"

namespace tw {

iCalAlarm::iCalAlarm() = default;
iCalAlarm::~iCalAlarm() = default;

}  // namespace tw
