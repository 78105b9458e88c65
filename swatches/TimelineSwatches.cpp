#include "swatches/TimelineSwatches.h"

#include <algorithm>

#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"

namespace tw {

TimelineSwatches::TimelineSwatches(SwatchHost& host, DefaultsStore& defaults,
                                   SwatchDataSource& source)
    : host_(host), defaults_(defaults), source_(source) {}

TimelineSwatches::~TimelineSwatches() = default;

void TimelineSwatches::enableTodoList() {
  bool todos = defaults_.boolForKey(kEnableTodosValue);
  // Acts only when the switch and the swatch's existence disagree, so an existing swatch keeps its
  // state.
  if (todos && !todoListSwatch_) {
    todoListSwatch_ = std::make_unique<TodoListSwatch>(host_, defaults_, source_);
    todoListSwatch_->setTodos();
  } else if (!todos && todoListSwatch_) {
    // Asks for the repaint first, because the bounds come from the swatch about to be destroyed.
    host_.swatchNeedsDisplayInRect(todoListSwatch_->drawingBounds());
    todoListSwatch_.reset();
  }
  bool special = defaults_.boolForKey(kSpecialEventEnableValue);
  if (special && !specialEventListSwatch_) {
    specialEventListSwatch_ = std::make_unique<SpecialEventListSwatch>(host_, defaults_, source_);
  } else if (!special && specialEventListSwatch_) {
    host_.swatchNeedsDisplayInRect(specialEventListSwatch_->drawingBounds());
    specialEventListSwatch_.reset();
  }
  host_.swatchInvalidateCursorRects();
}

void TimelineSwatches::updateTodos() {
  if (todoListSwatch_) todoListSwatch_->setTodos();
}

// An integer without a matching case reaches the default branch and changes nothing.
void TimelineSwatches::displayUpdate(int what) {
  switch (static_cast<DisplayUpdateWhat>(what)) {
    case DisplayUpdateWhat::TodoBackgroundColour:
      if (todoListSwatch_) {
        // When the store yields no colour, the swatch keeps its present background.
        if (auto colour = defaults_.colourForKey(kPData2))
          todoListSwatch_->setBackgroundColour(*colour);
      }
      break;
    case DisplayUpdateWhat::TodoCycleTime:
      if (todoListSwatch_) {
        todoListSwatch_->setCycleTime(static_cast<int>(
            std::clamp<long long>(defaults_.integerForKey(kTodoCycleTimeValue), 0, 1 << 30)));
      }
      break;
    case DisplayUpdateWhat::SwatchEnabled:
      enableTodoList();
      break;
    case DisplayUpdateWhat::TodoRowColours:
      // This also reads the opacity again, not just the row colours.
      if (todoListSwatch_) todoListSwatch_->updateTextColour();
      break;
    case DisplayUpdateWhat::TodoLimit:
      updateTodos();
      break;
    default:
      break;
  }
}

void TimelineSwatches::clearSelection() {
  if (todoListSwatch_) todoListSwatch_->setSelected(false);
  if (specialEventListSwatch_) specialEventListSwatch_->setSelected(false);
}

void TimelineSwatches::resetCursorRects() {
  if (todoListSwatch_) todoListSwatch_->resetCursorRects();
  if (specialEventListSwatch_) specialEventListSwatch_->resetCursorRects();
}

}  // namespace tw
