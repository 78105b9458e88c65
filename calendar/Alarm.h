// Alarm: an alarm nested in an event or todo; it reads its lines with the base rules.
#pragma once

#include "calendar/Component.h"

namespace tw {

class Alarm : public Component {
 public:
  Alarm();
  ~Alarm() override;
};

}  // namespace tw
