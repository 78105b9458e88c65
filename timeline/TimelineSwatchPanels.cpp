/*
 * Joins the timeline view and its swatch panels in both directions. Calls from the view through
 * TimelineSwatches go on to panels_, and what the panels ask of their host through SwatchHost is
 * answered from view_, its cursors and its text layout. Two application-wide notifications also
 * end the selection, from construction until destruction. The view must outlive this object, which
 * holds it by reference.
 */
#include "timeline/TimelineSwatchPanels.h"

#include "platform/ExposeMode.h"
#include "platform/NotificationCenter.h"
#include "platform/Window.h"
#include "platform/WindowService.h"
#include "timeline/MyView.h"

namespace tw {

// The members are built in the order of their declaration, and panels_ must stay last: it takes a
// reference to the source, which may be *modelSource_, and gets this object as its host. Being
// last, it is also destroyed first, while its source and decoder still exist. A source passed in
// must outlive this object.
TimelineSwatchPanels::TimelineSwatchPanels(MyView& view, std::unique_ptr<ImageDecoder> decoder,
                                           SwatchDataSource* source)
    : view_(view),
      decoder_(std::move(decoder)),
      modelSource_(source ? nullptr : std::make_unique<DataModelSwatchSource>(view.dataModel())),
      panels_(*this, view.defaults(), source ? *source : *modelSource_) {
  NotificationCenter& centre = NotificationCenter::Global();
  // Leaving the application ends the swatches' selection.
  centre.addObserver(this, kApplicationDidResignActiveNotification,
                     [this](const Notification&) { clearSelection(); });
  // The hot-key view raises the window off the desktop level and back: the selection ends and
  // the cursor areas are set anew.
  centre.addObserver(this, kExposeModeDidChangeNotification, [this](const Notification&) {
    clearSelection();
    view_.invalidateCursorRects();
  });
}

// The observers' callbacks hold a bare this, so they are removed here, before the members they use
// are destroyed.
TimelineSwatchPanels::~TimelineSwatchPanels() {
  NotificationCenter::Global().removeObserver(this);
}

void TimelineSwatchPanels::enableTodoList(MyView&) {
  panels_.enableTodoList();
}

void TimelineSwatchPanels::setTodoBackgroundColour(const Colour& colour) {
  panels_.setTodoBackgroundColour(colour);
}

void TimelineSwatchPanels::setTodoCycleTime(long long seconds) {
  panels_.setTodoCycleTime(seconds);
}

void TimelineSwatchPanels::updateTodoTextColour() {
  panels_.updateTodoTextColour();
}

void TimelineSwatchPanels::updateTodos() {
  panels_.updateTodos();
}

void TimelineSwatchPanels::getSpecialEvents() {
  panels_.getSpecialEvents();
}

void TimelineSwatchPanels::drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha) {
  panels_.drawTodoList(context, dirty, alpha);
}

void TimelineSwatchPanels::drawSpecialEvents(GraphicsContext& context, const Rect& dirty,
                                             float alpha) {
  panels_.drawSpecialEvents(context, dirty, alpha);
}

void TimelineSwatchPanels::resetCursorRects() {
  panels_.resetCursorRects();
}

void TimelineSwatchPanels::clearSelection() {
  panels_.clearSelection();
}

// MyView finds the swatch under the pointer by comparing addresses, so repeated calls must return
// the same object while the panel exists.
std::shared_ptr<ListBaseCell> TimelineSwatchPanels::todoListSwatch() const {
  return panels_.sharedTodoListSwatch();
}

std::shared_ptr<ListBaseCell> TimelineSwatchPanels::specialEventListSwatch() const {
  return panels_.sharedSpecialEventListSwatch();
}

Rect TimelineSwatchPanels::swatchHostBounds() const {
  return view_.bounds();
}

void TimelineSwatchPanels::swatchNeedsDisplayInRect(const Rect& rect) {
  view_.setNeedsDisplayInRect(rect);
}

std::optional<Point> TimelineSwatchPanels::swatchPointerLocation() const {
  return view_.pointerLocation();
}

// A view without a window is not on the desktop.
bool TimelineSwatchPanels::swatchHostIsOnDesktop() const {
  const Window* window = view_.window();
  return window && window->level() < kNormalWindowLevel;
}

// The tag returned is the one swatchRemoveTrackingRect() takes.
int TimelineSwatchPanels::swatchAddTrackingRect(const Rect& rect, TrackingRectOwner& owner,
                                                bool assumeInside) {
  return view_.cursors().addTrackingRect(rect, owner, assumeInside);
}

void TimelineSwatchPanels::swatchRemoveTrackingRect(int tag) {
  view_.cursors().removeTrackingRect(tag);
}

void TimelineSwatchPanels::swatchAddCursorRect(const Rect& rect, Cursor cursor) {
  view_.cursors().addCursorRect(rect, cursor);
}

void TimelineSwatchPanels::swatchInvalidateCursorRects() {
  view_.invalidateCursorRects();
}

// The areas are invalidated after the cursor stack has changed, so that they are set anew with the
// new cursor in force; swatchPopCursor() keeps the same order.
void TimelineSwatchPanels::swatchPushCursor(Cursor cursor) {
  view_.cursors().pushCursor(cursor);
  view_.invalidateCursorRects();
}

void TimelineSwatchPanels::swatchPopCursor() {
  view_.cursors().popCursor();
  view_.invalidateCursorRects();
}

const TextLayout& TimelineSwatchPanels::swatchTextLayout() const {
  return view_.textLayout();
}

// Asked of the view at each call, so without a decoder of its own this object follows whatever the
// view has at the time.
const ImageDecoder* TimelineSwatchPanels::swatchImageDecoder() const {
  return decoder_ ? decoder_.get() : view_.imageDecoder();
}

// Senders passed as void pointers can only be compared by address, and a base class need not lie
// at the start of its object. The cast fixes the address as that of the View part, so whoever
// compares with it must also start from a View pointer.
const void* TimelineSwatchPanels::swatchHostNotificationSender() const {
  return static_cast<const View*>(&view_);
}

}  // namespace tw
