// DataEventAllDay: an all-day occurrence, which the views lay out apart from timed ones.
#pragma once

#include "model/DataEvent.h"

namespace tw {

class DataEventAllDay : public DataEvent {
 public:
  using DataEvent::DataEvent;
  ~DataEventAllDay() override;
  bool isAllDay() const override { return true; }
};

}  // namespace tw
