// TimelinePanels: what the timeline view asks of its todo and special-events panels.
#pragma once

#include <memory>

#include "base/Colour.h"
#include "base/Rect.h"

namespace tw {

class GraphicsContext;
class Panel;
class TimelineView;

// The panels of the timeline, reached through this interface so the view works without them.
class TimelinePanels {
 public:
  virtual ~TimelinePanels() = default;
  // Makes or drops the panels that the preferences enable.
  virtual void enableTodoList(TimelineView& view) = 0;
  virtual bool hasTodoList() const = 0;
  virtual void setTodoBackgroundColour(const Colour& colour) = 0;
  virtual void setTodoCycleTime(long long seconds) = 0;
  virtual void updateTodoTextColour() = 0;
  // The todo panel fetches its todos again (nothing without one).
  virtual void updateTodos() = 0;
  // The special-events panel fetches its events again (nothing without one).
  virtual void getSpecialEvents() = 0;
  // Paint the todo panel (under the cells) and the special-events panel (over the finish
  // line) where they meet the dirty rectangle: alpha 1 draws them opaque, 0 at their opacity.
  virtual void drawTodoList(GraphicsContext&, const Rect&, float) {}
  virtual void drawSpecialEvents(GraphicsContext&, const Rect&, float) {}
  // The panels' cursor areas, in the view's cursor-rectangle pass.
  virtual void resetCursorRects() {}
  // Both panels lose their selection.
  virtual void clearSelection() {}
  // The panels as the mouse finds them; none when switched off. A drag holds its panel weakly
  // and ends when the panel is switched off under it.
  virtual std::shared_ptr<Panel> todoListPanel() const { return nullptr; }
  virtual std::shared_ptr<Panel> specialEventListPanel() const { return nullptr; }
};

}  // namespace tw
