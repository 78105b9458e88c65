/*
 * Keeps a window's frame, visibility and content view in plain fields, and tells its service when
 * it is made and destroyed. Moves and restored frames go through setFrame, which resizes the view
 * and saves the frame under the autosave name, if one is set.
 */
#include "headless/HeadlessWindow.h"

#include "headless/HeadlessWindowService.h"

namespace tw {

HeadlessWindow::HeadlessWindow(HeadlessWindowService& service, const Rect& contentRect,
                               const WindowStyle& style)
    : service_(service), frame_(contentRect), style_(style) {
  service_.windowMade(this);
}

HeadlessWindow::~HeadlessWindow() {
  // The window does not own the view, which may outlive it and so must let go of this host first.
  if (view_) view_->detachFromHost(this);
  service_.windowDestroyed(this);
}

void HeadlessWindow::setFrame(const Rect& frame, bool display) {
  frame_ = frame;
  // The view's origin stays at zero: a 400 by 300 window at (100, 50) gives it (0, 0, 400, 300).
  if (view_ && view_->autoresizesWithHost()) view_->setFrame({0, 0, frame_.width, frame_.height});
  if (display) ++displayCount_;
  if (!autosaveName_.empty()) FrameAutosave(service_.defaults()).saveFrame(autosaveName_, frame_);
}

void HeadlessWindow::setContentView(View* view) {
  if (view_ == view) return;
  if (view_) view_->detachFromHost(this);
  view_ = view;
  if (view_) {
    view_->attachToHost(this);
    if (view_->autoresizesWithHost()) view_->setFrame({0, 0, frame_.width, frame_.height});
  }
}

void HeadlessWindow::forgetView(View& view) {
  if (view_ == &view) view_ = nullptr;
}

void HeadlessWindow::setFrameAutosaveName(const std::string& name) {
  autosaveName_ = name;
  // A usable saved frame replaces the current one; failing that, the current frame is stored under
  // the name.
  if (!setFrameUsingName(name, false)) FrameAutosave(service_.defaults()).saveFrame(name, frame_);
}

bool HeadlessWindow::setFrameUsingName(const std::string& name, bool force) {
  auto saved = FrameAutosave(service_.defaults()).savedFrame(name);
  if (!saved) return false;
  auto usable = FrameAutosave::usableFrame(*saved, service_.screens(), minSize_);
  if (!usable) return false;
  Rect frame = *usable;
  // Unless forced, a window that cannot be resized takes only the saved position and keeps its
  // size.
  if (!force && !style_.resizable) {
    frame.width = frame_.width;
    frame.height = frame_.height;
  }
  std::string keep = autosaveName_;
  autosaveName_.clear();  // taking a saved frame does not write it back
  setFrame(frame, true);
  autosaveName_ = keep;
  return true;
}

void HeadlessWindow::makeKeyAndOrderFront() {
  visible_ = true;
  key_ = true;
}

void HeadlessWindow::orderBack() {
  visible_ = true;
  ++orderBackCount_;
}

void HeadlessWindow::close() {
  if (closed_) return;
  // Set before the delegate is told, so a close() from windowWillClose does not tell it again.
  closed_ = true;
  visible_ = false;
  key_ = false;
  if (delegate_) delegate_->windowWillClose(*this);
}

void HeadlessWindow::requestClose() {
  if (closed_) return;
  // The delegate hears of the request even when the style then keeps the window open.
  if (delegate_) delegate_->windowCloseRequested(*this);
  if (style_.closable) close();
}

}  // namespace tw

namespace tw {

bool HeadlessWindow::typeKey(const KeyEvent& event) {
  if (service_.handleApplicationKey(event)) return true;
  if (!view_) return false;
  return event.type == KeyEventType::KeyDown ? view_->keyDown(event) : view_->keyUp(event);
}

}  // namespace tw
