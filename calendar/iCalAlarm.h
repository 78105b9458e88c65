// iCalAlarm: an alarm nested in an event or todo; it reads its lines with the base rules.
#pragma once

#include "calendar/iCalBase.h"

namespace tw {

class iCalAlarm : public iCalBase {
 public:
  iCalAlarm();
  ~iCalAlarm() override;
};

}  // namespace tw
