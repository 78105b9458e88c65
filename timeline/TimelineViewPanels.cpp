#include "timeline/TimelineViewPanels.h"

#include "base/NotificationCenter.h"
#include "panels/DataModelPanelSource.h"
#include "timeline/TimelineView.h"
#include "ui/FullScreenViewState.h"
#include "ui/Window.h"
#include "ui/WindowService.h"

namespace tw {

// The initialisers run in the header's order of members: panels_ comes last because it is given
// this object as host and a reference to the source, so modelSource_ must exist before it and is
// destroyed after it.
TimelineViewPanels::TimelineViewPanels(TimelineView& view, std::unique_ptr<ImageDecoder> decoder,
                                       PanelDataSource* source)
    : view_(view),
      decoder_(std::move(decoder)),
      modelSource_(source ? nullptr : std::make_unique<DataModelPanelSource>(view.dataModel())),
      panels_(*this, view.defaults(), source ? *source : *modelSource_) {
  NotificationCenter& centre = NotificationCenter::Global();
  // Leaving the application ends the panels' selection.
  centre.addObserver(this, kApplicationDidResignActiveNotification,
                     [this](const Notification&) { clearSelection(); });
  // The full-screen view raises the window off the desktop level and back: the selection ends and
  // the cursor areas are set anew.
  centre.addObserver(this, kFullScreenViewDidChangeNotification, [this](const Notification&) {
    clearSelection();
    view_.invalidateCursorRects();
  });
}

TimelineViewPanels::~TimelineViewPanels() {
  // The observers' lambdas capture this, so they must not outlive the object.
  NotificationCenter::Global().removeObserver(this);
}

void TimelineViewPanels::enableTodoList(TimelineView&) {
  panels_.enableTodoList();
}

void TimelineViewPanels::setTodoBackgroundColour(const Colour& colour) {
  panels_.setTodoBackgroundColour(colour);
}

void TimelineViewPanels::setTodoCycleTime(long long seconds) {
  panels_.setTodoCycleTime(seconds);
}

void TimelineViewPanels::updateTodoTextColour() {
  panels_.updateTodoTextColour();
}

void TimelineViewPanels::updateTodos() {
  panels_.updateTodos();
}

void TimelineViewPanels::getSpecialEvents() {
  panels_.getSpecialEvents();
}

void TimelineViewPanels::drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha) {
  panels_.drawTodoList(context, dirty, alpha);
}

void TimelineViewPanels::drawSpecialEvents(GraphicsContext& context, const Rect& dirty,
                                           float alpha) {
  panels_.drawSpecialEvents(context, dirty, alpha);
}

void TimelineViewPanels::resetCursorRects() {
  panels_.resetCursorRects();
}

void TimelineViewPanels::clearSelection() {
  panels_.clearSelection();
}

// The view's mouse tracking keeps only a weak reference to this panel, so one dropped during a
// drag is noticed there.
std::shared_ptr<Panel> TimelineViewPanels::todoListPanel() const {
  return panels_.sharedTodoListPanel();
}

std::shared_ptr<Panel> TimelineViewPanels::specialEventListPanel() const {
  return panels_.sharedSpecialEventListPanel();
}

Rect TimelineViewPanels::panelHostBounds() const {
  return view_.bounds();
}

void TimelineViewPanels::panelNeedsDisplayInRect(const Rect& rect) {
  view_.setNeedsDisplayInRect(rect);
}

std::optional<Point> TimelineViewPanels::panelPointerLocation() const {
  return view_.pointerLocation();
}

bool TimelineViewPanels::panelHostIsOnDesktop() const {
  const Window* window = view_.window();
  // Strictly below the normal level; a view without a window is not on the desktop.
  return window && window->level() < kNormalWindowLevel;
}

bool TimelineViewPanels::panelHostAnimates() const {
  return view_.animationsEnabled();
}

int TimelineViewPanels::panelAddTrackingRect(const Rect& rect, TrackingRectOwner& owner,
                                             bool assumeInside) {
  return view_.cursors().addTrackingRect(rect, owner, assumeInside);
}

void TimelineViewPanels::panelRemoveTrackingRect(int tag) {
  view_.cursors().removeTrackingRect(tag);
}

void TimelineViewPanels::panelAddCursorRect(const Rect& rect, Cursor cursor) {
  view_.cursors().addCursorRect(rect, cursor);
}

void TimelineViewPanels::panelInvalidateCursorRects() {
  view_.invalidateCursorRects();
}

void TimelineViewPanels::panelPushCursor(Cursor cursor) {
  view_.cursors().pushCursor(cursor);
  view_.invalidateCursorRects();
}

void TimelineViewPanels::panelPopCursor() {
  view_.cursors().popCursor();
  view_.invalidateCursorRects();
}

std::optional<Colour> TimelineViewPanels::panelHostBackground() const {
  const Window* window = view_.window();
  const Colour colour = window ? window->backgroundColour() : view_.backgroundColour();
  // A background that lets anything through is not reported: alpha 0.99 gives nullopt, 1 gives the
  // colour.
  if (colour.alpha < 1) return std::nullopt;
  return colour;
}

const TextLayout& TimelineViewPanels::panelTextLayout() const {
  return view_.textLayout();
}

const ImageDecoder* TimelineViewPanels::panelImageDecoder() const {
  return decoder_ ? decoder_.get() : view_.imageDecoder();
}

PhotoCache* TimelineViewPanels::panelPhotos() const {
  // Goes with panelImageDecoder: with a decoder of its own the host gives no cache, and with the
  // view's decoder it gives the view's cache.
  return decoder_ ? nullptr : view_.photos();
}

const void* TimelineViewPanels::panelHostNotificationSender() const {
  // A void pointer keeps no type, so the cast settles which address is given: that of the View
  // part.
  return static_cast<const View*>(&view_);
}

}  // namespace tw
