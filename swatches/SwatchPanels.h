// SwatchPanels: the timeline view's two swatches, made and dropped as the preferences say.
#pragma once

#include <memory>

#include "platform/DefaultsStore.h"
#include "swatches/OccasionListSwatch.h"
#include "swatches/SwatchDataSource.h"
#include "swatches/TodoListSwatch.h"

namespace tw {

class GraphicsContext;

// The view owns one of these and passes on what concerns its swatches: the preference
// changes, the drawing, the cursor-rectangle pass and the end of a selection.
class SwatchPanels {
 public:
  explicit SwatchPanels(SwatchHost& host, DefaultsStore& defaults = DefaultsStore::Global(),
                        SwatchDataSource& source = SwatchDataSource::Global());
  ~SwatchPanels();
  SwatchPanels(const SwatchPanels&) = delete;
  SwatchPanels& operator=(const SwatchPanels&) = delete;

  // Makes the swatches that are switched on and not there, from their saved rectangles, and
  // drops those switched off, repainting the area they covered.
  void enableTodoList();
  TodoListSwatch* todoListSwatch() const { return todoListSwatch_.get(); }
  SpecialEventListSwatch* specialEventListSwatch() const { return specialEventListSwatch_.get(); }
  // The same, shared: whoever holds them weakly sees them go when they are switched off.
  std::shared_ptr<TodoListSwatch> sharedTodoListSwatch() const { return todoListSwatch_; }
  std::shared_ptr<SpecialEventListSwatch> sharedSpecialEventListSwatch() const {
    return specialEventListSwatch_;
  }

  bool hasTodoList() const { return todoListSwatch_ != nullptr; }
  // The todo swatch takes the todos again (after a full re-read of the events).
  void updateTodos();
  // The todo swatch's settings that the preferences window changes; nothing without it.
  void setTodoBackgroundColour(const Colour& colour);
  void setTodoCycleTime(long long seconds);
  void updateTodoTextColour();
  // The special events swatch reads its events again; nothing without it.
  void getSpecialEvents();

  // The todo swatch, under the cells; the special events swatch, over the finish line. Each
  // is drawn when it meets the dirty rectangle.
  void drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha);
  void drawSpecialEvents(GraphicsContext& context, const Rect& dirty, float alpha);
  // Both swatches lose their selection (the application was left).
  void clearSelection();
  void resetCursorRects();

 private:
  SwatchHost& host_;
  DefaultsStore& defaults_;
  SwatchDataSource& source_;
  std::shared_ptr<TodoListSwatch> todoListSwatch_;
  std::shared_ptr<SpecialEventListSwatch> specialEventListSwatch_;
};

}  // namespace tw
