// The timeline view's mouse: hit testing, clicks, double clicks, and the drag and resize of a
// swatch followed from press to release.
#include <cmath>

#include "calendar/iCalParser.h"
#include "model/DataModel.h"
#include "platform/ExposeMode.h"
#include "swatches/ListBaseCell.h"
#include "timeline/EventCell.h"
#include "timeline/MyView.h"
#include "timeline/TimelineSwatches.h"

namespace tw {

namespace {

// How far the pointer must go from the press, in either direction, before a swatch moves.
constexpr float kDragThreshold = 2;

}  // namespace

bool MyView::acceptsFirstMouse(const MouseEvent&) {
  return true;
}

BaseCell* MyView::graphicUnderPoint(Point point) const {
  if (swatches_) {
    if (auto special = swatches_->specialEventListSwatch();
        special && special->bounds().contains(point))
      return special.get();
  }
  for (const auto& cell : displayEvents_) {
    if (cell->bounds().contains(point)) return cell.get();
  }
  if (swatches_) {
    if (auto todo = swatches_->todoListSwatch(); todo && todo->bounds().contains(point))
      return todo.get();
  }
  return nullptr;
}

std::shared_ptr<ListBaseCell> MyView::swatchForGraphic(const BaseCell* graphic) const {
  if (!swatches_ || !graphic) return nullptr;
  for (auto swatch : {swatches_->specialEventListSwatch(), swatches_->todoListSwatch()}) {
    if (swatch && swatch.get() == graphic) return swatch;
  }
  return nullptr;
}

void MyView::clearSelection() {
  if (swatches_) swatches_->clearSelection();
}

void MyView::setDoubleClickServices(DoubleClickServices services) {
  doubleClickServices_ = std::move(services);
}

void MyView::closeHotkeyWindow() const {
  if (doubleClickServices_.closeHotkeyWindow)
    doubleClickServices_.closeHotkeyWindow();
  else
    ExposeMode::Global().closeHotkeyWindow();
}

void MyView::mouseDown(const MouseEvent& event) {
  // A press whose release never came (the view moved to another window meanwhile) ends here.
  if (tracking_.state != MouseTracking::None) endTracking();

  const Point p = event.location;
  BaseCell* graphic = graphicUnderPoint(p);
  if (!graphic) {
    if (isInExposeMode()) closeHotkeyWindow();
    return;
  }
  if (event.clickCount >= 2) {
    // The press that makes a double click shows the item; those after it (a triple click) belong
    // to the same double click.
    if (event.clickCount == 2) {
      // The address book of the reading now shown: every re-read of the store replaces it.
      DoubleClickServices services = doubleClickServices_;
      if (!services.addressBook) services.addressBook = &dataModel().icalParser().addressBook();
      graphic->doDoubleClick(services);
    }
    return;
  }
  if (std::shared_ptr<ListBaseCell> swatch = swatchForGraphic(graphic)) {
    tracking_.swatch = swatch;
    tracking_.last = p;
    if (swatch->resizeAreaUnderPoint(p)) {
      swatch->startBoundsManipulation();
      tracking_.state = MouseTracking::Resizing;
    } else {
      swatch->selectEvent(p);
      swatch->setSelected(true);
      tracking_.state = MouseTracking::Pressed;
    }
    return;
  }
  // An event cell.
  clearSelection();
}

void MyView::trackTo(ListBaseCell& swatch, Point p) {
  if (tracking_.state == MouseTracking::Resizing) {
    setNeedsDisplayInRect(swatch.drawingBounds());
    swatch.resizeToPoint(p);
    setNeedsDisplayInRect(swatch.drawingBounds());
    return;
  }
  const Point last = tracking_.last;
  if (tracking_.state == MouseTracking::Pressed) {
    if (std::fabs(p.x - last.x) < kDragThreshold && std::fabs(p.y - last.y) < kDragThreshold)
      return;  // not a drag yet: the swatch stays, and the press keeps its place
    swatch.startBoundsManipulation();
    tracking_.state = MouseTracking::Dragging;
  }
  if (p != last) {
    setNeedsDisplayInRect(swatch.drawingBounds());
    swatch.moveBy(p.x - last.x, p.y - last.y);
    setNeedsDisplayInRect(swatch.drawingBounds());
  }
  tracking_.last = p;
}

void MyView::mouseDragged(const MouseEvent& event) {
  if (tracking_.state == MouseTracking::None) return;
  std::shared_ptr<ListBaseCell> swatch = tracking_.swatch.lock();
  if (!swatch) {
    // The swatch was switched off during the drag: that ends it as a release would.
    endTracking();
    return;
  }
  trackTo(*swatch, event.location);
}

void MyView::mouseUp(const MouseEvent& event) {
  if (tracking_.state == MouseTracking::None) return;
  if (std::shared_ptr<ListBaseCell> swatch = tracking_.swatch.lock())
    trackTo(*swatch, event.location);
  endTracking();
}

void MyView::mouseMoved(const MouseEvent&) {
  if (tracking_.state != MouseTracking::None) endTracking();
}

void MyView::endTracking() {
  const MouseTracking state = tracking_.state;
  std::shared_ptr<ListBaseCell> swatch = tracking_.swatch.lock();
  tracking_ = {};
  if (swatch && (state == MouseTracking::Dragging || state == MouseTracking::Resizing))
    swatch->stopBoundsManipulation();
}

}  // namespace tw
