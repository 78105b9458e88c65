// TimelineSwatches: what the timeline view asks of its todo and special-events panels.
#pragma once

#include "platform/Colour.h"

namespace tw {

class MyView;

// The panels of the timeline, reached through this interface so the view works without them.
class TimelineSwatches {
 public:
  virtual ~TimelineSwatches() = default;
  // Makes or drops the panels that the preferences enable.
  virtual void enableTodoList(MyView& view) = 0;
  virtual bool hasTodoList() const = 0;
  virtual void setTodoBackgroundColour(const Colour& colour) = 0;
  virtual void setTodoCycleTime(long long seconds) = 0;
  virtual void updateTodoTextColour() = 0;
  // The todo panel fetches its todos again (nothing without one).
  virtual void updateTodos() = 0;
  // The special-events panel fetches its events again (nothing without one).
  virtual void getSpecialEvents() = 0;
};

}  // namespace tw
