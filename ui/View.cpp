/*
 * Gives a view its frame, redraw requests, cursor areas and input handlers that do nothing until
 * overridden. Redraw requests go to the host and are dropped while there is none. The host is a
 * plain pointer, so the view tells it to forget the view on destruction and when moving to another
 * host.
 */
#include "ui/View.h"

#include "base/NotificationCenter.h"

namespace tw {

View::View(const Rect& frame) : frame_(frame) {}

View::~View() {
  if (host_) host_->forgetView(*this);
}

void View::setFrame(const Rect& frame) {
  if (frame == frame_) return;
  frame_ = frame;
  // Posted once the new frame is stored, so that observers read the new one.
  NotificationCenter::Global().post(kViewFrameDidChangeNotification, this);
  setNeedsDisplay();
}

void View::setNeedsDisplay() {
  if (host_) host_->viewNeedsDisplay(*this);
}

void View::setNeedsDisplayInRect(const Rect& rect) {
  if (host_ && rect.width > 0 && rect.height > 0) host_->viewNeedsDisplayInRect(*this, rect);
}

void View::drawRect(GraphicsContext&, const Rect&) {}

void View::drawRegion(GraphicsContext& context, const DirtyRegion& region) {
  if (region.empty()) return;
  // drawRect() gets only the bounding rectangle, which may cover clean areas too; the clip keeps
  // drawing inside the region, and restore() lifts it for whatever is drawn next.
  context.save();
  context.clip(region.path());
  drawRect(context, region.bounds());
  context.restore();
}

const ViewCursors& View::validCursors() {
  // Rebuilt only when asked for, so several invalidations in a row cost one rebuild.
  if (!cursors_.cursorRectsValid()) cursors_.rebuildCursorRects([this] { resetCursorRects(); });
  return cursors_;
}

std::optional<Point> View::pointerLocation() const {
  if (host_) {
    if (auto point = host_->viewPointerLocation(*this)) return point;
  }
  return cursors_.pointerLocation();
}

void View::invalidateCursorRects() {
  cursors_.invalidateCursorRects();
  if (host_) host_->viewCursorsChanged(*this);
}

bool View::acceptsFirstMouse(const MouseEvent&) {
  return false;
}

void View::mouseDown(const MouseEvent&) {}

void View::mouseDragged(const MouseEvent&) {}

void View::mouseUp(const MouseEvent&) {}

void View::mouseMoved(const MouseEvent&) {}

bool View::keyDown(const KeyEvent&) {
  return false;
}

bool View::keyUp(const KeyEvent&) {
  return false;
}

void View::attachToHost(ViewHost* host) {
  if (host_ == host) return;
  if (host_) {
    ViewHost* old = host_;
    // Cleared before the call, so that a detachFromHost() from the old host finds nothing to undo.
    host_ = nullptr;
    old->forgetView(*this);
  }
  host_ = host;
  // A new window: the cursor areas are set anew for it.
  cursors_.invalidateCursorRects();
}

void View::detachFromHost(ViewHost* host) {
  // A late call from an earlier host leaves the current one in place.
  if (host_ == host) host_ = nullptr;
}

}  // namespace tw
