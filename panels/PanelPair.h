// PanelPair: the timeline view's two panels, made and dropped as the preferences say.
#pragma once

#include <memory>

#include "base/DefaultsStore.h"
#include "panels/PanelDataSource.h"
#include "panels/SpecialEventsPanel.h"
#include "panels/TodoPanel.h"

namespace tw {

class GraphicsContext;

// The view owns one of these and passes on what concerns its panels: the preference
// changes, the drawing, the cursor-rectangle pass and the end of a selection.
class PanelPair {
 public:
  explicit PanelPair(PanelHost& host, DefaultsStore& defaults = DefaultsStore::Global(),
                     PanelDataSource& source = PanelDataSource::Global());
  ~PanelPair();
  PanelPair(const PanelPair&) = delete;
  PanelPair& operator=(const PanelPair&) = delete;

  // Makes the panels that are switched on and not there, from their saved rectangles, and
  // drops those switched off, repainting the area they covered.
  void enableTodoList();
  TodoPanel* todoListPanel() const { return todoListPanel_.get(); }
  SpecialEventsPanel* specialEventListPanel() const { return specialEventListPanel_.get(); }
  // The same, shared: whoever holds them weakly sees them go when they are switched off.
  std::shared_ptr<TodoPanel> sharedTodoListPanel() const { return todoListPanel_; }
  std::shared_ptr<SpecialEventsPanel> sharedSpecialEventListPanel() const {
    return specialEventListPanel_;
  }

  bool hasTodoList() const { return todoListPanel_ != nullptr; }
  // The todo panel takes the todos again (after a full re-read of the events).
  void updateTodos();
  // The todo panel's settings that the preferences window changes; nothing without it.
  void setTodoBackgroundColour(const Colour& colour);
  void setTodoCycleTime(long long seconds);
  void updateTodoTextColour();
  // The special events panel reads its events again; nothing without it.
  void getSpecialEvents();

  // The todo panel, under the cells; the special events panel, over the finish line. Each
  // is drawn when it meets the dirty rectangle.
  void drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha);
  void drawSpecialEvents(GraphicsContext& context, const Rect& dirty, float alpha);
  // Both panels lose their selection (the application was left).
  void clearSelection();
  void resetCursorRects();

 private:
  PanelHost& host_;
  DefaultsStore& defaults_;
  PanelDataSource& source_;
  std::shared_ptr<TodoPanel> todoListPanel_;
  std::shared_ptr<SpecialEventsPanel> specialEventListPanel_;
};

}  // namespace tw
