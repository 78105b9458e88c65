/*
 * Makes and drops the two panels to match the preferences and passes the view's calls on to them.
 * A panel that is switched off is a null pointer, so the forwarding methods do nothing for it.
 * enableTodoList has to run before there is a panel to forward to, and again after either switch
 * changes.
 */
#include "panels/PanelPair.h"

#include <algorithm>

#include "preferences/PreferenceKeys.h"

namespace tw {

PanelPair::PanelPair(PanelHost& host, DefaultsStore& defaults, PanelDataSource& source)
    : host_(host), defaults_(defaults), source_(source) {}

PanelPair::~PanelPair() = default;

// Compares each switch with whether its panel exists, so a call after no change makes and drops
// nothing.
void PanelPair::enableTodoList() {
  bool todos = defaults_.boolForKey(kEnableTodosValue);
  if (todos && !todoListPanel_) {
    todoListPanel_ = std::make_shared<TodoPanel>(host_, defaults_, source_);
    todoListPanel_->setTodos();
  } else if (!todos && todoListPanel_) {
    // Asked for before the reset, because the rectangle comes from the panel itself.
    host_.panelNeedsDisplayInRect(todoListPanel_->drawingBounds());
    todoListPanel_.reset();
  }
  bool special = defaults_.boolForKey(kSpecialEventEnableValue);
  if (special && !specialEventListPanel_) {
    specialEventListPanel_ = std::make_shared<SpecialEventsPanel>(host_, defaults_, source_);
  } else if (!special && specialEventListPanel_) {
    host_.panelNeedsDisplayInRect(specialEventListPanel_->drawingBounds());
    specialEventListPanel_.reset();
  }
  host_.panelInvalidateCursorRects();
}

void PanelPair::updateTodos() {
  if (todoListPanel_) todoListPanel_->setTodos();
}

void PanelPair::setTodoBackgroundColour(const Colour& colour) {
  if (todoListPanel_) todoListPanel_->setBackgroundColour(colour);
}

void PanelPair::setTodoCycleTime(long long seconds) {
  // Clamped while still a long long, so the narrowing to int cannot overflow; a negative time
  // becomes 0.
  if (todoListPanel_)
    todoListPanel_->setCycleTime(static_cast<int>(std::clamp<long long>(seconds, 0, 1 << 30)));
}

void PanelPair::updateTodoTextColour() {
  if (todoListPanel_) todoListPanel_->updateTextColour();
}

void PanelPair::getSpecialEvents() {
  if (specialEventListPanel_) specialEventListPanel_->getSpecialEvents();
}

namespace {
bool intersects(const Rect& a, const Rect& b) {
  // Strict comparisons: rectangles that merely share an edge, one ending at x 10 and the other
  // starting there, do not meet.
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}
}  // namespace

void PanelPair::drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha) {
  if (todoListPanel_ && intersects(todoListPanel_->bounds(), dirty))
    todoListPanel_->drawWithAlpha(context, alpha);
}

void PanelPair::drawSpecialEvents(GraphicsContext& context, const Rect& dirty, float alpha) {
  if (specialEventListPanel_ && intersects(specialEventListPanel_->bounds(), dirty))
    specialEventListPanel_->drawWithAlpha(context, alpha);
}

void PanelPair::clearSelection() {
  if (todoListPanel_) todoListPanel_->setSelected(false);
  if (specialEventListPanel_) specialEventListPanel_->setSelected(false);
}

void PanelPair::resetCursorRects() {
  if (todoListPanel_) todoListPanel_->resetCursorRects();
  if (specialEventListPanel_) specialEventListPanel_->resetCursorRects();
}

}  // namespace tw
