/*
 * Keeps a panel's place inside its host view and turns its rows into pages. Rectangles are forced
 * inside the view by fitted, and a change of size has the rows laid out and the page rendered
 * again. Two indices chain the pages: firstItemIndex_ is the row before the page, lastDrawnItem_
 * the row the next page follows, and turning the page copies the second into the first. A
 * repeating timer calls doATransition, which swaps the page at once or starts a PageCrossFade that
 * the panel owns.
 */
#include "panels/Panel.h"

#include <algorithm>
#include <cmath>

#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "panels/PageCrossFade.h"
#include "preferences/PreferenceKeys.h"
#include "ui/View.h"

namespace tw {

namespace {

// Negative distances grow the rectangle: with -5 each edge moves out by 5 and the width gains 10.
Rect inset(const Rect& r, float dx, float dy) {
  return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

// Whether inner lies wholly inside outer (an empty inner lies in nothing).
bool containsRect(const Rect& outer, const Rect& inner) {
  return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
         inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

}  // namespace

Panel::Panel(PanelHost& host, DefaultsStore& defaults) : host_(host), defaults_(defaults) {
  NotificationCenter::Global().addObserver(
      this, kViewFrameDidChangeNotification,
      [this](const Notification&) { windowDidResizeNotification(); },
      host_.panelHostNotificationSender());
}

Panel::~Panel() {
  // The observers and the cycle timer capture a bare this, so they are cancelled here before the
  // panel's members go.
  if (directionObservation_) defaults_.stopObserving(directionObservation_);
  itemsArray_.clear();
  NotificationCenter::Global().removeObserver(this);
  if (trackingRectTag_ > 0) host_.panelRemoveTrackingRect(trackingRectTag_);
  trackingRectTag_ = 0;
  if (cursorPushed_) host_.panelPopCursor();
  tableImage_.reset();
  stopCyclingAnimation();
  // A dropped panel ends its transition at once: its frame timer stops with it.
  if (auto transition = transitionAnimation_) transition->end();
  transitionAnimation_.reset();
}

Rect Panel::drawingBounds() const {
  return inset(bounds_, -5, -5);
}

void Panel::setBackgroundColour(const Colour& colour) {
  backgroundColour_ = colour;
  needsDisplay();
}

void Panel::needsDisplay() {
  setNormalImage();
  host_.panelNeedsDisplayInRect(drawingBounds());
}

void Panel::setTrackingRect() {
  // The old rectangle is removed first so that one at most is registered; tag 0 stands for none.
  if (trackingRectTag_ > 0) host_.panelRemoveTrackingRect(trackingRectTag_);
  trackingRectTag_ = host_.panelAddTrackingRect(drawingBounds(), *this, true);
}

std::optional<Rect> Panel::savedBounds() const {
  auto text = defaults_.stringForKey(rectPreferenceKey());
  if (!text) return std::nullopt;
  Rect saved = NSRectFromString(*text);
  // Text that gives no area, or numbers beyond measure, is no place the user chose.
  if (!std::isfinite(saved.x) || !std::isfinite(saved.y) || !std::isfinite(saved.width) ||
      !std::isfinite(saved.height) || !(saved.width > 0) || !(saved.height > 0))
    return std::nullopt;
  return saved;
}

void Panel::placeAtSavedOrDefault(Corner corner) {
  corner_ = corner;
  // The default place changes sides with the direction of travel.
  directionObservation_ = defaults_.observe(kGoingLeft, [this](std::string_view) {
    if (atDefaultPlace_) windowDidResizeNotification();
  });
  if (auto saved = savedBounds()) {
    setBounds(*saved);
    return;
  }
  setBounds(defaultBounds());
  // Set after setBounds, which clears the flag whenever the rectangle differs from the current
  // one.
  atDefaultPlace_ = true;
}

Rect Panel::defaultBounds() const {
  return defaultBoundsIn(host_.panelHostBounds());
}

Rect Panel::defaultBoundsIn(const Rect& view) const {
  // The panels' old default places in the middle of the view covered the cells of the coming
  // hours: the default place is a corner, and in a low or narrow view a smaller share of it.
  Size min = minSize();
  // With a small minSize, a view of 1000 x 600 gives 250 x 240: 30 % of the width is 300, capped
  // at 250, and 40 % of the height is 240.
  float width = std::min(kDefaultSize.width, std::max(min.width, std::round(view.width * 0.3f)));
  float height =
      std::min(kDefaultSize.height, std::max(min.height, std::round(view.height * 0.4f)));
  // The special-events panel is drawn over the finish line: the far corner keeps it off it.
  bool left = (corner_ == Corner::FinishLine) == defaults_.boolForKey(kGoingLeft);
  float x = left ? view.x + kDefaultMargin : view.maxX() - kDefaultMargin - width;
  return fitted({x, view.y + kDefaultMargin, width, height}, view);
}

Rect Panel::frameInView(const Rect& viewBounds) const {
  if (atDefaultPlace_) return defaultBoundsIn(viewBounds);
  return fitted(requestedBounds_, viewBounds);
}

void Panel::setBounds(const Rect& rect) {
  // A move or resize to another place is the user's: the panel stays there from now on.
  if (!(rect == bounds_)) atDefaultPlace_ = false;
  if (rect.width != bounds_.width || rect.height != bounds_.height) tableImage_.reset();
  // The place the panel leaves (a move or resize) is repainted too, and its cursor areas
  // follow it.
  if (!(rect == bounds_)) {
    host_.panelNeedsDisplayInRect(drawingBounds());
    host_.panelInvalidateCursorRects();
  }
  // The rectangle is kept as asked for, so a panel squeezed by a shrinking view gets its place
  // back when the view grows again.
  requestedBounds_ = rect;
  bounds_ = rect;
  checkBounds();
  layoutItems();
  needsDisplay();
}

// The size is cut first, then the far edges are pulled in, then the near ones. In a view 400 wide
// starting at 0, the room runs from 1 to 399: a rectangle at x 300 with width 200 would end at
// 500, so it moves to x 199.
Rect Panel::fitted(Rect rect, const Rect& viewBounds) {
  Rect v = inset(viewBounds, 1, 1);
  v.width = std::max(0.0f, v.width);
  v.height = std::max(0.0f, v.height);
  if (rect.width >= v.width) rect.width = v.width;
  if (rect.height >= v.height) rect.height = v.height;
  if (rect.maxX() > v.maxX()) rect.x = v.maxX() - rect.width;
  if (rect.x < v.x) rect.x = v.x;
  if (rect.maxY() > v.maxY()) rect.y = v.maxY() - rect.height;
  if (rect.y < v.y) rect.y = v.y;
  return rect;
}

void Panel::applyBounds(Rect rect) {
  rect = fitted(rect, host_.panelHostBounds());
  // Leaving early avoids repaints when nothing moved; requestedBounds_ is not touched here.
  if (rect == bounds_) return;
  Rect old = bounds_;
  bounds_ = rect;
  host_.panelNeedsDisplayInRect(old);
  host_.panelNeedsDisplayInRect(drawingBounds());
  host_.panelInvalidateCursorRects();
}

void Panel::checkBounds() {
  applyBounds(bounds_);
}

void Panel::windowDidResizeNotification() {
  Size before{bounds_.width, bounds_.height};
  // Fitting starts from the requested place, not from the last fitted one, so successive view
  // sizes do not add up their cuts.
  if (atDefaultPlace_) requestedBounds_ = defaultBounds();
  applyBounds(requestedBounds_);
  // Rows lie in the page's own coordinates, so a mere move needs no new layout.
  if (before.width != bounds_.width || before.height != bounds_.height) {
    tableImage_.reset();
    layoutItems();
    needsDisplay();
  }
}

void Panel::saveBounds() {
  defaults_.setString(rectPreferenceKey(), NSStringFromRect(bounds_));
}

// The y axis points up, so bounds_.y is the bottom edge and the top is what stays. A panel at (10,
// 10) of 250 x 300 dragged to (200, 60) keeps its top at 310 and becomes 190 x 250, if minSize
// allows it.
void Panel::resizeToPoint(Point point) {
  Size min = minSize();
  float right = point.x, bottom = point.y;
  float top = bounds_.y + bounds_.height;
  if (min.width > right - bounds_.x) right = bounds_.x + min.width;
  if (min.height > top - bottom) bottom = top - min.height;
  Rect view = host_.panelHostBounds();
  // The view's edges are applied after the minimum size, so they win where the two conflict.
  if (right >= view.maxX()) right = view.maxX() - 1;
  if (view.y >= bottom) bottom = view.y + 1;
  setBounds({bounds_.x, bottom, right - bounds_.x, top - bottom});
}

void Panel::moveBy(float dx, float dy) {
  setBounds({bounds_.x + dx, bounds_.y + dy, bounds_.width, bounds_.height});
}

void Panel::setCycleTime(int seconds) {
  cycleTime_ = std::max(1, seconds);
  stopCyclingAnimation();
  startCyclingAnimation();
}

void Panel::setItemsArray(Items items) {
  // Swaps the rows alone: the measured heights and the rendered page are still those of the old
  // list until they are made again.
  itemsArray_ = std::move(items);
}

void Panel::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  if (selected) {
    startDeselectTimer();
  } else {
    // Deselecting the panel also forgets its row, so the render that follows shows none as
    // selected.
    currentSelectedItem_ = -1;
  }
  needsDisplay();
  if (trackingRectTag_ == 0) setTrackingRect();
}

// Walks down from the page's first row, repeating the stacking of heights and gaps. In a panel 100
// high with rows of 20 and a gap of 5, the rows start at y 80, 55 and 30, so a point 60 above the
// panel's bottom selects the second.
void Panel::selectEvent(Point point) {
  Point p{point.x - bounds_.x, point.y - bounds_.y};
  Rect whole{0, 0, bounds_.width, bounds_.height};
  float top = bounds_.height;
  for (int i = firstItemIndex_ + 1; i >= 0 && i < static_cast<int>(itemsArray_.size()); ++i) {
    float h = itemsArray_[i]->height();
    Rect row{0, top - h, bounds_.width, h};
    // A row that sticks out of the panel ends the search, so the rows after it cannot be hit.
    if (!containsRect(whole, row)) return;
    if (row.contains(p)) {
      currentSelectedItem_ = i;
      needsDisplay();
      return;
    }
    top = top - h - interItemVerticalGap_;
  }
}

std::shared_ptr<CalendarColours> Panel::calendarColours() const {
  // The index may outlive the list it was set for, since setItemsArray leaves it alone; uid,
  // icalEvent and file make the same check.
  if (currentSelectedItem_ < 0 || currentSelectedItem_ >= static_cast<int>(itemsArray_.size()))
    return nullptr;
  return itemsArray_[currentSelectedItem_]->calendarColours();
}

std::string Panel::uid() const {
  if (currentSelectedItem_ < 0 || currentSelectedItem_ >= static_cast<int>(itemsArray_.size()))
    return {};
  return itemsArray_[currentSelectedItem_]->uid();
}

std::shared_ptr<Event> Panel::icalEvent() const {
  if (currentSelectedItem_ < 0 || currentSelectedItem_ >= static_cast<int>(itemsArray_.size()))
    return nullptr;
  return itemsArray_[currentSelectedItem_]->icalEvent();
}

std::string Panel::file() const {
  if (currentSelectedItem_ < 0 || currentSelectedItem_ >= static_cast<int>(itemsArray_.size()))
    return {};
  return itemsArray_[currentSelectedItem_]->file();
}

void Panel::setInTransition(bool inTransition) {
  inTransition_ = inTransition;
  // This can destroy the transition, whose destructor stops its timer, so code running inside it
  // must hold its own pointer.
  if (!inTransition) transitionAnimation_.reset();
}

bool Panel::resizeAreaUnderPoint(Point point) {
  // For a panel at (10, 10) of 250 x 300 the corner runs from x 250 to 260 and from y 10 to 20.
  Rect corner{bounds_.x + bounds_.width - 10, bounds_.y, 10, 10};
  inResizeArea_ = corner.contains(point);
  return inResizeArea_;
}

void Panel::startBoundsManipulation() {
  // A start without a stop in between pops the earlier cursor, so the panel has one pushed at
  // most.
  if (cursorPushed_) host_.panelPopCursor();
  // The choice rests on the last resizeAreaUnderPoint call, so the press must be tested before the
  // drag starts.
  host_.panelPushCursor(inResizeArea_ ? resizeCursor() : closedHandCursor());
  cursorPushed_ = true;
  setSelected(false);
}

void Panel::stopBoundsManipulation() {
  startDeselectTimer();
  if (cursorPushed_) host_.panelPopCursor();
  cursorPushed_ = false;
  // The tracking rectangle was registered for the place before the drag and has to be made anew.
  setTrackingRect();
  host_.panelInvalidateCursorRects();
  // A press that moved nothing leaves the default place as it is, following its corner.
  if (atDefaultPlace_) return;
  // The user's move or resize has ended: the place they see is the one to remember.
  requestedBounds_ = bounds_;
  saveBounds();
}

void Panel::resetCursorRects() {
  if (host_.panelHostIsOnDesktop()) return;
  const Rect& b = bounds_;
  // Three areas tile the panel without overlap: the resize corner, everything to the left of it,
  // and the strip above it.
  host_.panelAddCursorRect({b.x + b.width - 10, b.y, 10, 10}, resizeCursor());
  host_.panelAddCursorRect({b.x, b.y, b.width - 10, b.height}, handCursor());
  host_.panelAddCursorRect({b.x + b.width - 10, b.y + 10, 10, b.height - 10}, handCursor());
}

const std::shared_ptr<PanelPage>& Panel::tableImage() {
  if (!tableImage_) setNormalImage();
  return tableImage_;
}

std::shared_ptr<PanelPage> Panel::nextImageForTable() {
  // Moves the paging state on, so call it once per page turn. If the page ended with row 4, the
  // next starts at row 5; a value of -1 starts over at row 0.
  firstItemIndex_ = lastDrawnItem_;
  return imageForTable();
}

std::shared_ptr<PanelPage> Panel::imageForTable() {
  auto page = std::make_shared<PanelPage>();
  // sumHeights and doATransition test against the same height less 2 to tell whether the list
  // fits; change them together.
  page->size = {bounds_.width - 1, bounds_.height - 2};
  drawLinesForImage(*page);
  return page;
}

// The index must be valid. When row 4 does not fit below others, lastDrawnItem_ becomes 3 and the
// next page starts at row 4. A cut first row counts as drawn, or the same page would come up for
// ever; if it is also the last row, -1 leads back to row 0. A row that fits leaves lastDrawnItem_
// alone.
bool Panel::placeRow(PanelPage& page, int index, const Rect& rect) {
  Rect container{0, 1, page.size.width, page.size.height};
  PanelPageRow row;
  row.item = itemsArray_[index];
  row.index = index;
  row.rect = rect;
  row.selected = currentSelectedItem_ == index;
  // With no row selected neither flag is set on the rows; with one selected, the others are marked
  // deselected.
  row.deselected = currentSelectedItem_ >= 0 && currentSelectedItem_ != index;
  if (containsRect(container, rect)) {
    page.rows.push_back(std::move(row));
    return true;
  }
  if (page.rows.empty()) {
    row.cut = true;
    page.rows.push_back(std::move(row));
    lastDrawnItem_ = index + 1 >= static_cast<int>(itemsArray_.size()) ? -1 : index;
  } else {
    lastDrawnItem_ = index - 1;
  }
  return false;
}

void Panel::sumHeights() {
  float sum = 0;
  for (const auto& item : itemsArray_) sum += item->height() + interItemVerticalGap_;
  // Gaps lie between rows only: three rows of 20 with a gap of 5 make 3 x 25 - 5 = 70.
  if (!itemsArray_.empty()) sum -= interItemVerticalGap_;
  heightOfItems_ = sum;
  if (bounds_.height - 2 >= heightOfItems_) firstItemIndex_ = -1;
}

void Panel::mouseEntered() {
  needsDisplay();
}

void Panel::mouseExited() {
  if (currentSelectedItem_ != -1) {
    setSelected(false);
    // setSelected returns early when the panel is not selected, so a row chosen by itself is
    // cleared here.
    currentSelectedItem_ = -1;
    needsDisplay();
  }
}

void Panel::doATransition() {
  // Whether a page turn is due comes first: asking where the pointer is costs a round trip to
  // the window system, which a list whose rows all fit never needs.
  if (heightOfItems_ <= bounds_.height - 2 || transitionAnimation_ || held_) return;
  if (auto pointer = host_.panelPointerLocation(); pointer && bounds_.contains(*pointer)) return;
  if (!host_.panelHostAnimates()) {
    // Fewer animations: the next page at once, without the cross-fade.
    setImage(nextImageForTable());
    host_.panelNeedsDisplayInRect(drawingBounds());
    return;
  }
  // The shared pointer must exist before the setup, whose timer takes a weak one, and the panel's
  // copy keeps the fade alive after this method returns.
  auto transition = std::make_shared<PageCrossFade>(host_, *this);
  transitionAnimation_ = transition;
  transition->setupForTransition();
}

void Panel::showRow(int index) {
  if (index < 0 || index >= static_cast<int>(itemsArray_.size())) return;
  // During a fade this is already the incoming page, so a row on it lets the fade run on.
  if (const auto& page = tableImage())
    for (const auto& row : page->rows)
      if (row.index == index) return;
  if (inTransition_) setInTransition(false);
  // A page starts one past this index: to put row 7 on top it is set to 6.
  firstItemIndex_ = index - 1;
  setNormalImage();
  host_.panelNeedsDisplayInRect(drawingBounds());
}

void Panel::startCyclingAnimation() {
  // A running timer keeps its interval, which is why setCycleTime stops it first.
  if (scrollingTimer_) return;
  scrollingTimer_ = RunLoop::Global().scheduleTimer(cycleTime_, true, [this] { doATransition(); });
  // The first page turn is tried at once, not after a whole interval.
  doATransition();
}

void Panel::stopCyclingAnimation() {
  if (scrollingTimer_) scrollingTimer_->invalidate();
  scrollingTimer_.reset();
}

}  // namespace tw
