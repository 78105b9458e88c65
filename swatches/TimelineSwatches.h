// TimelineSwatches: the timeline view's two swatches, made and dropped as the preferences say.
#pragma once

#include <memory>

#include "platform/DefaultsStore.h"
#include "swatches/SpecialEventListSwatch.h"
#include "swatches/SwatchDataSource.h"
#include "swatches/TodoListSwatch.h"

namespace tw {

class GraphicsContext;

// The view owns one of these and passes on what concerns its swatches: the preference
// changes, the cursor-rectangle pass and the end of a selection.
class TimelineSwatches {
 public:
  explicit TimelineSwatches(SwatchHost& host, DefaultsStore& defaults = DefaultsStore::Global(),
                            SwatchDataSource& source = SwatchDataSource::Global());
  ~TimelineSwatches();
  TimelineSwatches(const TimelineSwatches&) = delete;
  TimelineSwatches& operator=(const TimelineSwatches&) = delete;

  // Makes the swatches that are switched on and not there, from their saved rectangles, and
  // drops those switched off, repainting the area they covered.
  void enableTodoList();
  TodoListSwatch* todoListSwatch() const { return todoListSwatch_.get(); }
  SpecialEventListSwatch* specialEventListSwatch() const { return specialEventListSwatch_.get(); }

  // The todo swatch takes the todos again (after a full re-read of the events).
  void updateTodos();
  // What a "DisplayUpdate" of that "What" code asks of the swatches (codes 0, 1, 12, 13, 16).
  void displayUpdate(int what);
  // Both swatches lose their selection (the application was left).
  void clearSelection();
  void resetCursorRects();

 private:
  SwatchHost& host_;
  DefaultsStore& defaults_;
  SwatchDataSource& source_;
  std::unique_ptr<TodoListSwatch> todoListSwatch_;
  std::unique_ptr<SpecialEventListSwatch> specialEventListSwatch_;
};

}  // namespace tw
