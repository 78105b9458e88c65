// TimelineView: the timeline view, on which occurrences travel as cells toward the finish line.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/CalendarDate.h"
#include "base/Colour.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "model/CalloutTarget.h"
#include "model/DataModelView.h"
#include "model/OccurrenceQueue.h"
#include "panels/TimelineItem.h"
#include "timeline/Animator.h"
#include "timeline/TimelineViewBase.h"

namespace tw {

class CellDelivery;
class DataModel;
class DateLineFormatters;
class DefaultsStore;
class EventCell;
class ImageDecoder;
class ImageInfo;
class PhotoCache;
class Panel;
class PlacementIndex;
class RowPlacement;
class Preferences;
class TextLayout;
class TextMeasurementMemo;
class TimelinePanels;
class TimelineAccessibility;
class TimelineFocus;
class CalendarStore;
struct Notification;

// What the timeline view works with; none of it is owned. Empty entries: DataModel::Global(),
// Preferences::Global(), a text layout of fixed metrics, no photo sizes.
struct TimelineViewServices {
  DataModel* dataModel = nullptr;
  Preferences* preferences = nullptr;
  const TextLayout* textLayout = nullptr;
  const ImageInfo* imageInfo = nullptr;
  // Decodes birthday photos for drawing; none draws no photos.
  const ImageDecoder* imageDecoder = nullptr;
  // Whether photos are decoded on a thread of their own (the application), the cells drawn
  // again once they are there; otherwise at once, when first drawn (one-shot pictures).
  bool decodePhotosInBackground = false;
};

// The one timeline view of the run: the application shell makes it once and moves it from
// window to window as the window mode changes. It registers with the data model, which
// delivers the occurrences of its window; it makes a cell for each occurrence in the window,
// keeps later ones in a queue ordered by start, stacks the cells in rows, and moves them with
// the clock. All on the main thread.
class TimelineView : public TimelineViewBase, public DataModelView, public CalloutTarget {
 public:
  static constexpr Selector kCheckQueueAndReSchedule = "checkQueueAndReSchedule";
  static constexpr Selector kDoMovementUpdatingAndReSchedule = "doMovementUpdatingAndReSchedule";
  static constexpr Selector kViewDidEndLiveResize = "viewDidEndLiveResize";
  static constexpr Selector kContinueDelivery = "continueDelivery";
  // A full delivery of this many occurrences or more is taken in over several main-loop turns of
  // about kDeliverySlice seconds of work each (a smaller one at once).
  static constexpr std::size_t kSpreadDeliveriesFrom = 1000;
  static constexpr double kDeliverySlice = 0.004;
  // The single-precision constants of the time axis and the animation frames.
  static constexpr double kOffsetFactor = static_cast<double>(-0.1f);
  static constexpr double kAnimationInterval = static_cast<double>(0.07f);

  using Cells = std::vector<std::shared_ptr<EventCell>>;

  // initWithFrame:parser: (the reader is accepted and not used): reads the settings, observes
  // "DisplayUpdate", the frame and "ShowAddressBookPhoto", registers with the data model and
  // asks it for occurrences, and arms the movement update.
  TimelineView(const Rect& frame, CalendarStore* parser, TimelineViewServices services = {});
  ~TimelineView() override;

  // Accessors.
  bool goingLeft() const { return goingLeft_; }
  float alpha() const { return alpha_; }
  double displayTimeSpan() const override { return displayTimeSpan_; }
  double displayTimeOffset() const override { return displayTimeOffset_; }
  const Cells& displayEvents() const { return displayEvents_; }
  Cells& displayEvents() { return displayEvents_; }
  bool displayDate() const { return displayDate_; }
  bool displayToGo() const { return displayToGo_; }
  bool proportionalWidth() const { return proportionalWidth_; }
  bool showAddressBookPhoto() const { return showAddressBookPhoto_; }
  long long howBuildsEvents() const { return howBuildsEvents_; }
  long long howBuildsAllDayEvents() const { return howBuildsAllDayEvents_; }
  bool resizing() const { return resizing_; }
  const OccurrenceQueue& queue() const { return queue_; }
  int queueTimerId() const { return queueTimerId_; }
  const std::vector<std::unique_ptr<Animator>>& animations() const { return animations_; }
  const std::shared_ptr<Timer>& animationTimer() const { return animationTimer_; }

  Preferences& preferences() const { return *preferences_; }
  DefaultsStore& defaults() const;
  const TextLayout& textLayout() const { return *textLayout_; }
  const ImageInfo* imageInfo() const { return imageInfo_; }
  // The formatters of the cells' date lines, made on first use.
  const DateLineFormatters& dateLineFormatters() const;

  // Setters of the application shell.
  void setBackgroundColour(const Colour& colour);
  const Colour& backgroundColour() const { return backgroundColour_; }
  void setTransparent(bool transparent) { transparent_ = transparent; }
  bool transparent() const { return transparent_; }
  void setFloating(bool floating) { floating_ = floating; }
  bool floating() const { return floating_; }
  void setSizedDesktop(bool sizedDesktop) { sizedDesktop_ = sizedDesktop; }
  bool sizedDesktop() const { return sizedDesktop_; }
  void setFinishLineColour(const Colour& colour) { finishLineColour_ = colour; }
  const Colour& finishLineColour() const { return finishLineColour_; }
  // The panels (owned); none until they exist.
  void setPanels(std::unique_ptr<TimelinePanels> panels);
  TimelinePanels* panels() const { return panels_.get(); }
  void enableTodoList();

  // The time window: from the trailing edge to the leading edge plus a minute.
  CalendarDate earliestDisplayDate() const;
  CalendarDate latestDisplayDate() const;
  double earliestDisplayInstant() const;
  double latestDisplayInstant() const;
  // The horizontal position of a moment t seconds from now.
  double xForSecondsFromNow(double t) const;

  // The look-ahead as the span (one hour when it is zero or less) and -0.1 of it as the offset.
  void readDisplayTimesFromWindowSettings();
  void updateRebuildDisplay();
  void updateHoursLookAhead() { updateRebuildDisplay(); }
  // "DisplayUpdate": the "What" code's setting, then every cell re-measured, placed, repainted.
  void updateDisplay(const Notification& notification);
  void updateDisplayWhat(long long what);
  // The finish line colour and the photo setting, then the bounds.
  void updateDrawingInformation() override;
  void viewFrameChanged();
  void viewWillStartLiveResize();
  void viewDidEndLiveResize();
  // A size change that Tidewell did not ask for (the user dragging an edge): a run of them is one
  // live resize, which ends 0.3 s after the last.
  void hostResized(const Rect& frame);
  void observeShowAddressBookPhoto();

  // Placement and the queue.
  void newEvents(const OccurrenceList& list, bool trickle) override;
  // A full delivery: its cells made (or kept) and placed, at once or over main-loop turns (see
  // CellDelivery; one still under way is dropped for the new one).
  void eventsUpdatedDoRereadWith(const OccurrenceList& list);
  // Whether a delivery is still being taken in; the view shows the cells it had meanwhile.
  bool deliveryUnderWay() const { return delivery_ != nullptr; }
  // Takes in the rest of a delivery under way at once: whatever changes or reads the cells on
  // display (the queue, the movement, a placement, new settings) calls it first.
  void finishDelivery();
  // The size from which deliveries are spread over turns and the work of a turn in seconds
  // (kSpreadDeliveriesFrom and kDeliverySlice; tests choose).
  void setDeliverySpreading(std::size_t from, double slice) {
    spreadDeliveriesFrom_ = from;
    deliverySlice_ = slice;
  }
  void insertInQueue(std::shared_ptr<Occurrence> event);
  void scheduleQueueCheck();
  void checkQueue();
  void checkQueueAndReSchedule();
  void emptyOutQueue();
  std::shared_ptr<EventCell> getEventAlreadyOnDisplayMatching(const Occurrence& event) const;
  void sortEvents();
  // Cell a comes before cell b: later start, later end, greater summary, greater uid.
  static bool cellComesBefore(const EventCell& a, const EventCell& b);
  void updateEventsNeedsImageChange(bool flag);
  EventCell* anotherRectIntersects(const Rect& rect) const;
  // The frames the panels take in the view as it is now (none without panels).
  std::vector<Rect> panelFrames() const;
  // The bounds of a placed cell (the first placed that the rectangle meets), else the first of
  // the frames that it meets; none if free.
  std::optional<Rect> takenRectIntersecting(const Rect& rect, const std::vector<Rect>& frames,
                                            const PlacementIndex& placed) const;
  void placeEventsWithAnimation(bool animate);
  // Moves the cells of a finished placement pass to their rows and makes them the cells on
  // display in drawing order, then marks the hidden ones.
  void applyRows(const RowPlacement& placement);
  // Marks the cells that lie under enough opaque cells of their row drawn over them to show
  // nothing (EventCell::setHidden); after every placement, movement step and finished fade.
  void updateHiddenCells();
  void updateTodos();
  std::shared_ptr<EventCell> makeCell(std::shared_ptr<Occurrence> event);

  // Movement and animations.
  void scheduleMovementUpdating();
  // Seconds between two movement updates: span / width, whole seconds, 1..10000.
  int movementInterval() const;
  void doMovementUpdating();
  void doMovementUpdatingAndReSchedule();
  void addAnimation(std::unique_ptr<Animator> animator);
  void addCrossFadeAnimation(const Cells& oldCells, const Cells& newCells);
  void startAnimationTimer();
  void stopAnimationTimer();
  void animationPing();
  // Takes the cell out of displayEvents if it is there.
  void removeDisplayEvent(const EventCell* cell);

  // Repaints a rectangle of the view.
  using View::setNeedsDisplayInRect;

  // Drawing (timeline/TimelineViewDrawing.cpp): the background, the todo panel, the cells in list
  // order, the finish line over them, the special-events panel, and in the desktop's
  // normal-size window an outline of the view.
  void drawRect(GraphicsContext& context, const Rect& dirty) override;
  // Clipped to the region's rectangles; only the cells that meet one of them are composited
  // (and rendered again when marked so).
  void drawRegion(GraphicsContext& context, const DirtyRegion& region) override;
  // The mouse (timeline/TimelineViewMouse.cpp). A press on a panel is followed until its release
  // (or a lost pointer grab, which counts as one) in one of three states; timers run meanwhile.
  enum class MouseTracking { None, Pressed, Dragging, Resizing };
  // The first click on an inactive window acts.
  bool acceptsFirstMouse(const MouseEvent& event) override;
  // On nothing: closes the full-screen view when it is up. A double click shows the item under the
  // pointer (once; the further presses of a multiple click do nothing). On a panel: the resize
  // corner starts a resize, elsewhere the row under the pointer is selected and a drag may
  // follow. On a cell: the panels lose their selection.
  void mouseDown(const MouseEvent& event) override;
  // A drag moves the panel once the pointer has gone 2 points from the press; a resize follows
  // the pointer with the panel's bottom-right corner.
  void mouseDragged(const MouseEvent& event) override;
  // The release's place counts as a last drag; the panel keeps its new place.
  void mouseUp(const MouseEvent& event) override;
  // A move with the button up: a press whose release never reached the view (it went to another
  // window meanwhile) ends here.
  void mouseMoved(const MouseEvent& event) override;
  MouseTracking mouseTracking() const { return tracking_.state; }
  // What lies under the point, first match: the special events panel, the cells in list order
  // (later starts first), the todo panel; none.
  TimelineItem* graphicUnderPoint(Point point) const;
  // Both panels lose their selection.
  void clearSelection();
  void applicationDidResignActiveNotification() { clearSelection(); }
  // What a double click shows items with (the runner and the address book are not owned).
  void setDoubleClickServices(DoubleClickServices services);
  const DoubleClickServices& doubleClickServices() const { return doubleClickServices_; }
  // Where the finish line lies: 0.100000024 of the width going left, 0.9 going right.
  float finishLineX() const;
  // The full-screen view is up (the application's full-screen view state says so).
  bool isFullScreenViewShown() const;
  const ImageDecoder* imageDecoder() const { return imageDecoder_; }
  // The decoded photos of the cells and panels, by their bytes; none without a decoder.
  PhotoCache* photos() const { return photos_.get(); }

  // The panels' cursor areas.
  void resetCursorRects() override;

  // The cells and the panels' rows for assistive technology; what they tell is made only when
  // asked (timeline/TimelineAccessibility.cpp).
  AccessibleContent* accessibleContent() override;
  TimelineAccessibility& accessibility();
  // The keyboard (timeline/TimelineFocus.cpp): the normal window and the full-screen view take the
  // focus, a window on the desktop level does not.
  bool acceptsFocus() const override;
  bool keyDown(const KeyEvent& event) override;
  void setThemeFocusColour(const Colour& colour) override;
  // Fewer animations: cross-fades and the panels' page changes are instant; the cells still move
  // with time.
  void setAnimationsEnabled(bool enabled) override { animationsEnabled_ = enabled; }
  bool animationsEnabled() const { return animationsEnabled_; }
  TimelineFocus& focus();

  void performCallout(Selector selector, void* userInfo) override;

  // The data model the view is supplied by.
  DataModel& dataModel() const;

 private:
  // drawRect's work; with a region, the cells that meet none of its rectangles are left out.
  void drawArea(GraphicsContext& context, const Rect& dirty, const DirtyRegion* region);
  // A press on a panel being followed; the panel is held weakly, and a drag whose panel was
  // switched off ends as a release.
  struct PanelTracking {
    MouseTracking state = MouseTracking::None;
    std::weak_ptr<Panel> panel;
    Point last;
  };
  std::shared_ptr<Panel> panelForGraphic(const TimelineItem* graphic) const;
  // Applies one drag or release location to the followed panel.
  void trackTo(Panel& panel, Point point);
  // Ends the press: a drag or resize that started ends its manipulation of the panel.
  void endTracking();
  void closeFullScreenView() const;

  DataModel* dataModel_;
  Preferences* preferences_;
  const TextLayout* textLayout_;
  const ImageInfo* imageInfo_;
  const ImageDecoder* imageDecoder_;
  std::unique_ptr<PhotoCache> photos_;
  std::unique_ptr<TextLayout> ownTextLayout_;
  // What textLayout_ measured (the text layout the view hands out answers through it).
  std::unique_ptr<TextMeasurementMemo> measurementMemo_;
  mutable std::unique_ptr<DateLineFormatters> dateLineFormatters_;
  int showPhotoObservation_ = 0;
  bool registered_ = false;

  Cells displayEvents_;
  std::unique_ptr<TimelinePanels> panels_;
  bool goingLeft_ = true;
  double displayTimeSpan_ = 3600;
  double displayTimeOffset_ = kOffsetFactor * 3600;
  OccurrenceQueue queue_;
  int queueTimerId_ = 0;
  Colour backgroundColour_ = Colour::rgb(0, 0, 0, 1);
  Colour finishLineColour_ = Colour::rgb(0, 0, 0, 1);
  bool transparent_ = false;
  bool floating_ = false;
  bool resizing_ = false;
  bool sizedDesktop_ = false;
  float alpha_ = 1;
  bool proportionalWidth_ = false;
  bool displayDate_ = true;
  bool displayToGo_ = true;
  long long howBuildsEvents_ = 1;
  long long howBuildsAllDayEvents_ = 1;
  bool showAddressBookPhoto_ = false;
  std::vector<std::unique_ptr<Animator>> animations_;
  std::shared_ptr<Timer> animationTimer_;
  PanelTracking tracking_;
  DoubleClickServices doubleClickServices_;
  std::unique_ptr<TimelineAccessibility> accessibility_;
  std::unique_ptr<TimelineFocus> focus_;
  bool animationsEnabled_ = true;
  std::unique_ptr<CellDelivery> delivery_;
  std::size_t spreadDeliveriesFrom_ = kSpreadDeliveriesFrom;
  double deliverySlice_ = kDeliverySlice;
  // The next slice of the delivery under way.
  void continueDelivery();
};

}  // namespace tw
