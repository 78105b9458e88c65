// TimelineSwatches: what the timeline view asks of its todo and special-events panels.
#pragma once

#include "platform/Colour.h"
#include "platform/GraphicsContext.h"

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
  // Paint the todo panel and the special-events panel (those that exist) where they meet the
  // dirty rectangle, at the opacity (0: each at its own). The timeline paints the todo panel
  // under its cells and the special-events panel over them.
  virtual void drawTodoList(GraphicsContext&, const Rect& /*dirty*/, float /*alpha*/) {}
  virtual void drawSpecialEvents(GraphicsContext&, const Rect& /*dirty*/, float /*alpha*/) {}
};

}  // namespace tw
