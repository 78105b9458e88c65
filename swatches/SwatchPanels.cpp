/*
 * Creates and destroys the two swatches to match the preference switches, and forwards the view's
 * calls to those that exist. The pointers change only in enableTodoList; the other methods test
 * them for null and do nothing for a swatch that is off. Drawing also needs the swatch's bounds to
 * overlap the dirty rectangle.
 */
#include "swatches/SwatchPanels.h"

#include <algorithm>

#include "preferences/PreferenceKeys.h"

namespace tw {

SwatchPanels::SwatchPanels(SwatchHost& host, DefaultsStore& defaults, SwatchDataSource& source)
    : host_(host), defaults_(defaults), source_(source) {}

SwatchPanels::~SwatchPanels() = default;

// Compares each switch with whether its swatch exists, so a repeated call with unchanged
// preferences creates and drops nothing.
void SwatchPanels::enableTodoList() {
  bool todos = defaults_.boolForKey(kEnableTodosValue);
  if (todos && !todoListSwatch_) {
    todoListSwatch_ = std::make_shared<TodoListSwatch>(host_, defaults_, source_);
    todoListSwatch_->setTodos();
  } else if (!todos && todoListSwatch_) {
    // The area must be read before the reset, while the swatch still exists to give it.
    host_.swatchNeedsDisplayInRect(todoListSwatch_->drawingBounds());
    todoListSwatch_.reset();
  }
  bool special = defaults_.boolForKey(kSpecialEventEnableValue);
  if (special && !specialEventListSwatch_) {
    specialEventListSwatch_ = std::make_shared<SpecialEventListSwatch>(host_, defaults_, source_);
  } else if (!special && specialEventListSwatch_) {
    host_.swatchNeedsDisplayInRect(specialEventListSwatch_->drawingBounds());
    specialEventListSwatch_.reset();
  }
  host_.swatchInvalidateCursorRects();
}

void SwatchPanels::updateTodos() {
  if (todoListSwatch_) todoListSwatch_->setTodos();
}

void SwatchPanels::setTodoBackgroundColour(const Colour& colour) {
  if (todoListSwatch_) todoListSwatch_->setBackgroundColour(colour);
}

void SwatchPanels::setTodoCycleTime(long long seconds) {
  // Clamped as a 64-bit value before narrowing to int: -5 becomes 0, and anything above 1 << 30
  // becomes 1 << 30.
  if (todoListSwatch_)
    todoListSwatch_->setCycleTime(static_cast<int>(std::clamp<long long>(seconds, 0, 1 << 30)));
}

void SwatchPanels::updateTodoTextColour() {
  if (todoListSwatch_) todoListSwatch_->updateTextColour();
}

void SwatchPanels::getSpecialEvents() {
  if (specialEventListSwatch_) specialEventListSwatch_->getSpecialEvents();
}

namespace {
bool intersects(const Rect& a, const Rect& b) {
  // The comparisons are strict, so rectangles that only share an edge do not meet: one spanning x
  // 0 to 10 misses one starting at x 10.
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}
}  // namespace

void SwatchPanels::drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha) {
  if (todoListSwatch_ && intersects(todoListSwatch_->bounds(), dirty))
    todoListSwatch_->drawWithAlpha(context, alpha);
}

void SwatchPanels::drawSpecialEvents(GraphicsContext& context, const Rect& dirty, float alpha) {
  if (specialEventListSwatch_ && intersects(specialEventListSwatch_->bounds(), dirty))
    specialEventListSwatch_->drawWithAlpha(context, alpha);
}

void SwatchPanels::clearSelection() {
  if (todoListSwatch_) todoListSwatch_->setSelected(false);
  if (specialEventListSwatch_) specialEventListSwatch_->setSelected(false);
}

void SwatchPanels::resetCursorRects() {
  if (todoListSwatch_) todoListSwatch_->resetCursorRects();
  if (specialEventListSwatch_) specialEventListSwatch_->resetCursorRects();
}

}  // namespace tw
