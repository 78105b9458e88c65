// Panel: a movable, resizable panel inside the timeline that pages through its rows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Colour.h"
#include "base/ReadableText.h"
#include "base/Rect.h"
#include "base/Timer.h"
#include "panels/PanelHost.h"
#include "panels/PanelPage.h"
#include "panels/PanelRow.h"
#include "panels/TimelineItem.h"
#include "ui/TextLayout.h"
#include "ui/TrackingRectOwner.h"
#include "ui/ViewCursors.h"

namespace tw {

class CalendarColours;
class DefaultsStore;
class GraphicsContext;
class Image;
class PageTransition;

// The panel keeps inside its host view, remembers the place the user gave it, renders the run
// of rows that fits (a page) into a picture and, when the rows do not all fit, cross-fades to
// the next page every cycleTime seconds unless the pointer rests on it. Main thread only.
class Panel : public TimelineItem, public TrackingRectOwner {
 public:
  using Items = std::vector<std::shared_ptr<PanelRow>>;
  // The bottom corner of the view a panel the user has placed nowhere sits in: the one on the
  // finish line's side (bottom left while events travel to the left), or the other one.
  enum class Corner { FinishLine, FarEnd };
  // The size of a panel the user has placed nowhere, in a view that has room for it.
  static constexpr Size kDefaultSize{250, 300};
  // The default place keeps this far from the view's edges.
  static constexpr float kDefaultMargin = 10;

  // The host view and the defaults store are not owned and outlive the panel.
  Panel(PanelHost& host, DefaultsStore& defaults);
  virtual ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The shared text attributes (12-point system font, white, natural alignment).
  static TextAttributes textAttributes() { return sharedDateFontAttibutes(); }

  float opacity() const { return opacity_; }
  void setOpacity(float opacity) { opacity_ = opacity; }
  // The bounds grown by 5 points on every side: what the view repaints when the panel changes.
  Rect drawingBounds() const;
  const Colour& backgroundColour() const { return backgroundColour_; }
  void setBackgroundColour(const Colour& colour);
  // Renders the current page again and repaints.
  void needsDisplay();
  void setTrackingRect();
  int trackingRectTag() const { return trackingRectTag_; }

  Rect bounds() const { return bounds_; }
  // Keeps the rectangle as the user's place, forces it inside the view, lays the rows out for
  // the new width and repaints. The place is saved in the preferences only when the user's
  // move or resize ends (stopBoundsManipulation).
  void setBounds(const Rect& rect);
  // The place the user gave the panel, before it was forced inside the view.
  Rect requestedBounds() const { return requestedBounds_; }
  // Keeps the bounds inside the view less 1 point on each side, never enlarging them.
  void checkBounds();
  // Whether the panel keeps the default place: no saved place, and the user has not moved or
  // resized it. It then follows its corner when the view changes size.
  bool atDefaultPlace() const { return atDefaultPlace_; }
  // The default place in the view as it is now: the default size, at most 30 % of the view's
  // width and 40 % of its height (never below minSize), in the panel's corner, kDefaultMargin
  // in from both edges. The corners change sides with the direction the events travel in.
  Rect defaultBounds() const;
  // The frame the panel takes in a view of the bounds (as checkBounds would force it), without
  // moving it: what the cells' placement keeps free, also before the panel has followed a
  // change of the view's size.
  Rect frameInView(const Rect& viewBounds) const;
  // The top-left corner stays; the point is the new bottom-right corner, kept to the minimum
  // size and inside the view.
  void resizeToPoint(Point point);
  void moveBy(float dx, float dy);
  virtual Size minSize() const = 0;

  // Seconds between page changes (below 1 counts as 1); restarts the cycle.
  void setCycleTime(int seconds);
  int cycleTime() const { return cycleTime_; }
  void setItemsArray(Items items);
  const Items& itemsArray() const { return itemsArray_; }

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  int currentSelectedItem() const { return currentSelectedItem_; }
  void setCurrentSelectedItem(int index) { currentSelectedItem_ = index; }
  // Selects the row under the point (view coordinates); a point on no row changes nothing.
  void selectEvent(Point point);
  // The selected row's colours, uid and calendar event; none when no row is selected.
  std::shared_ptr<CalendarColours> calendarColours() const override;
  std::string uid() const override;
  std::shared_ptr<Event> icalEvent() const override;
  std::string file() const override;
  // The kind of calendar item the rows stand for in a script ("todos", "events").
  std::string scriptTextItem() const override = 0;

  bool inTransition() const { return inTransition_; }
  // Clearing it drops the running transition.
  void setInTransition(bool inTransition);
  const std::shared_ptr<PageTransition>& transitionAnimation() const {
    return transitionAnimation_;
  }

  static Cursor closedHandCursor() { return Cursor::ClosedHand; }
  static Cursor handCursor() { return Cursor::OpenHand; }
  static Cursor resizeCursor() { return Cursor::SouthEastResize; }
  // Whether the point lies in the 10 x 10 resize corner at the bottom right (remembered).
  bool resizeAreaUnderPoint(Point point);
  bool inResizeArea() const { return inResizeArea_; }
  void startBoundsManipulation();
  void stopBoundsManipulation();
  // Adds the panel's cursor areas to the host view (none on the desktop).
  void resetCursorRects();

  // Pages. The current page, rendered when there is none.
  const std::shared_ptr<PanelPage>& tableImage();
  void setImage(std::shared_ptr<PanelPage> image) { tableImage_ = std::move(image); }
  // The page after the current one (the first again after the list's end).
  std::shared_ptr<PanelPage> nextImageForTable();
  std::shared_ptr<PanelPage> imageForTable();
  void setNormalImage() { tableImage_ = imageForTable(); }
  // The page's picture, rendered on first use in an image made by the context.
  const Image* pictureOf(PanelPage& page, GraphicsContext& context);

  // Paints the panel: fully opaque for an alpha above 0.5, else at its own opacity; the
  // background, the page (or the running transition) and the border, highlighted when
  // selected.
  void drawWithAlpha(GraphicsContext& context, float alpha);
  int firstItemIndex() const { return firstItemIndex_; }
  int lastDrawnItem() const { return lastDrawnItem_; }
  float heightOfItems() const { return heightOfItems_; }
  float interItemVerticalGap() const { return interItemVerticalGap_; }

  void mouseEntered() override;
  void mouseExited() override;
  // The host view changed size: the user's place, forced inside the new bounds.
  void windowDidResizeNotification();

  // The page cycle.
  void doATransition();
  void startCyclingAnimation();
  void stopCyclingAnimation();
  bool isCycling() const { return scrollingTimer_ != nullptr; }
  // The keyboard's focus: the page that starts at the row is shown unless the page shown has it,
  // and while held the pages do not turn (as under the pointer).
  void showRow(int index);
  void setHeld(bool held) { held_ = held; }
  bool held() const { return held_; }
  // A hook for a selection time-out; the panels arm none, so a selection lasts until the
  // pointer leaves, a drag starts or the application is left.
  virtual void newDeselectTimer(double) {}
  void startDeselectTimer() { newDeselectTimer(10); }

  PanelHost& host() const { return host_; }

  // Where the rows show: the page composited at the panel's opacity over its background, itself
  // over the host's background; the colours as they are where the host is see-through.
  ReadableText::Backdrop rowBackdrop() const;
  // The colour the rows' page lies on, as it shows (the background, over the host's).
  Colour pageUnder() const;

 protected:
  // The preference key of the saved rectangle.
  virtual std::string_view rectPreferenceKey() const = 0;
  // Measures every row for the current width and sums heightOfItems.
  virtual void layoutItems() = 0;
  // Fills the page with the rows that fit, from firstItemIndex + 1, and leaves lastDrawnItem.
  virtual void drawLinesForImage(PanelPage& page) = 0;
  // Paints the page's rows into its picture (page coordinates).
  virtual void drawPage(const PanelPage& page, GraphicsContext& context) = 0;
  // Places the panel at the rectangle read from the preferences, or else at its default place
  // in the corner (see defaultBounds); a derived panel's constructor calls it.
  void placeAtSavedOrDefault(Corner corner);
  // The rectangle read from the preferences; none when there is none or it gives no area.
  std::optional<Rect> savedBounds() const;
  // Adds row index at rect to the page, or stops the page at it: answers whether it was added.
  // A row that does not fit wholly goes to the next page, except the first row of a page,
  // which is drawn alone, cut at the page's bottom edge, so the cycle moves on past it.
  bool placeRow(PanelPage& page, int index, const Rect& rect);
  // Sets heightOfItems from the row heights and the gap; a list that fits shows from row 0.
  void sumHeights();
  DefaultsStore& defaults() const { return defaults_; }
  const TextLayout& textLayout() const { return host_.panelTextLayout(); }

  int firstItemIndex_ = -1;
  int lastDrawnItem_ = -1;
  float heightOfItems_ = 0;
  float interItemVerticalGap_ = 0;
  Items itemsArray_;

 private:
  void saveBounds();
  // Bounds forced inside the view; repaints the old and new places when they differ.
  void applyBounds(Rect rect);
  // The rectangle forced inside a view of the bounds less 1 point on each side.
  static Rect fitted(Rect rect, const Rect& viewBounds);
  Rect defaultBoundsIn(const Rect& viewBounds) const;

  PanelHost& host_;
  DefaultsStore& defaults_;
  Rect bounds_;
  Rect requestedBounds_;
  Corner corner_ = Corner::FinishLine;
  int directionObservation_ = 0;
  bool atDefaultPlace_ = false;
  float opacity_ = 1;
  Colour backgroundColour_ = Colour::white(1, 0.8);
  std::shared_ptr<PanelPage> tableImage_;
  int cycleTime_ = 1;
  bool inTransition_ = false;
  std::shared_ptr<PageTransition> transitionAnimation_;
  bool selected_ = false;
  int currentSelectedItem_ = -1;
  bool inResizeArea_ = false;
  int trackingRectTag_ = 0;
  std::shared_ptr<Timer> scrollingTimer_;
  bool cursorPushed_ = false;
  bool held_ = false;
};

}  // namespace tw
