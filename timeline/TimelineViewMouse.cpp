// The timeline view's mouse: hit testing, clicks, double clicks, and the drag and resize of a
// panel followed from press to release.
#include <cmath>

#include "calendar/CalendarStore.h"
#include "model/DataModel.h"
#include "panels/Panel.h"
#include "timeline/EventCell.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"
#include "ui/FullScreenViewState.h"

namespace tw {

namespace {

// How far the pointer must go from the press, in either direction, before a panel moves.
constexpr float kDragThreshold = 2;

}  // namespace

bool TimelineView::acceptsFirstMouse(const MouseEvent&) {
  return true;
}

TimelineItem* TimelineView::graphicUnderPoint(Point point) const {
  if (panels_) {
    if (auto special = panels_->specialEventListPanel();
        special && special->bounds().contains(point))
      return special.get();
  }
  for (const auto& cell : displayEvents_) {
    if (cell->bounds().contains(point)) return cell.get();
  }
  if (panels_) {
    if (auto todo = panels_->todoListPanel(); todo && todo->bounds().contains(point))
      return todo.get();
  }
  return nullptr;
}

std::shared_ptr<Panel> TimelineView::panelForGraphic(const TimelineItem* graphic) const {
  if (!panels_ || !graphic) return nullptr;
  for (auto panel : {panels_->specialEventListPanel(), panels_->todoListPanel()}) {
    if (panel && panel.get() == graphic) return panel;
  }
  return nullptr;
}

void TimelineView::clearSelection() {
  if (panels_) panels_->clearSelection();
}

void TimelineView::setDoubleClickServices(DoubleClickServices services) {
  doubleClickServices_ = std::move(services);
}

void TimelineView::closeFullScreenView() const {
  if (doubleClickServices_.closeFullScreenView)
    doubleClickServices_.closeFullScreenView();
  else
    FullScreenViewState::Global().closeFullScreenView();
}

void TimelineView::mouseDown(const MouseEvent& event) {
  // A press whose release never came (the view moved to another window meanwhile) ends here.
  if (tracking_.state != MouseTracking::None) endTracking();

  const Point p = event.location;
  TimelineItem* graphic = graphicUnderPoint(p);
  if (!graphic) {
    if (isFullScreenViewShown()) closeFullScreenView();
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
  if (std::shared_ptr<Panel> panel = panelForGraphic(graphic)) {
    tracking_.panel = panel;
    tracking_.last = p;
    if (panel->resizeAreaUnderPoint(p)) {
      panel->startBoundsManipulation();
      tracking_.state = MouseTracking::Resizing;
    } else {
      panel->selectEvent(p);
      panel->setSelected(true);
      tracking_.state = MouseTracking::Pressed;
    }
    return;
  }
  // An event cell.
  clearSelection();
}

void TimelineView::trackTo(Panel& panel, Point p) {
  if (tracking_.state == MouseTracking::Resizing) {
    setNeedsDisplayInRect(panel.drawingBounds());
    panel.resizeToPoint(p);
    setNeedsDisplayInRect(panel.drawingBounds());
    return;
  }
  const Point last = tracking_.last;
  if (tracking_.state == MouseTracking::Pressed) {
    if (std::fabs(p.x - last.x) < kDragThreshold && std::fabs(p.y - last.y) < kDragThreshold)
      return;  // not a drag yet: the panel stays, and the press keeps its place
    panel.startBoundsManipulation();
    tracking_.state = MouseTracking::Dragging;
  }
  if (p != last) {
    setNeedsDisplayInRect(panel.drawingBounds());
    panel.moveBy(p.x - last.x, p.y - last.y);
    setNeedsDisplayInRect(panel.drawingBounds());
  }
  tracking_.last = p;
}

void TimelineView::mouseDragged(const MouseEvent& event) {
  if (tracking_.state == MouseTracking::None) return;
  std::shared_ptr<Panel> panel = tracking_.panel.lock();
  if (!panel) {
    // The panel was switched off during the drag: that ends it as a release would.
    endTracking();
    return;
  }
  trackTo(*panel, event.location);
}

void TimelineView::mouseUp(const MouseEvent& event) {
  if (tracking_.state == MouseTracking::None) return;
  if (std::shared_ptr<Panel> panel = tracking_.panel.lock()) trackTo(*panel, event.location);
  endTracking();
}

void TimelineView::mouseMoved(const MouseEvent&) {
  if (tracking_.state != MouseTracking::None) endTracking();
}

void TimelineView::endTracking() {
  const MouseTracking state = tracking_.state;
  std::shared_ptr<Panel> panel = tracking_.panel.lock();
  tracking_ = {};
  if (panel && (state == MouseTracking::Dragging || state == MouseTracking::Resizing))
    panel->stopBoundsManipulation();
}

}  // namespace tw
