/*
 * Sets up and tears down the timeline view, and turns changed settings, sizes and key presses into
 * updates of its cells and helpers. The constructor reads the settings and hooks up the observers
 * before it joins the data model and asks for occurrences; the destructor undoes those ties before
 * the members go. Display notifications and frame changes run the same steps: re-read the state,
 * mark the cells for new images where needed, place them, repaint. The span and offset derived
 * from the look-ahead are shared by the time window, the horizontal axis and the range reported to
 * the data model.
 */
#include "timeline/TimelineView.h"

#include "ui/PhotoCache.h"

#include "base/Clocks.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "calendar/CalendarColours.h"
#include "headless/FixedTextLayout.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "panels/Panel.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "timeline/CellDelivery.h"
#include "timeline/DateLineFormatters.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineAccessibility.h"
#include "timeline/TimelineFocus.h"
#include "timeline/TimelinePanels.h"
#include "ui/FullScreenViewState.h"
#include "ui/TextMeasurementMemo.h"
#include "ui/Window.h"

namespace tw {

namespace {

// How long after the last size change of a live resize the resize ends.
constexpr double kLiveResizeSettle = 0.3;

}  // namespace

TimelineView::TimelineView(const Rect& frame, CalendarStore*, TimelineViewServices services)
    : TimelineViewBase(frame),
      dataModel_(services.dataModel),
      preferences_(services.preferences ? services.preferences : &Preferences::Global()),
      textLayout_(services.textLayout),
      imageInfo_(services.imageInfo),
      imageDecoder_(services.imageDecoder),
      photos_(services.imageDecoder ? std::make_unique<PhotoCache>(
                                          *services.imageDecoder, services.decodePhotosInBackground)
                                    : nullptr) {
  // The fallback is owned here, while textLayout_ stays a plain pointer. ownTextLayout_ is
  // declared before measurementMemo_, so the memo built over it is destroyed first.
  if (!textLayout_) {
    ownTextLayout_ = std::make_unique<FixedTextLayout>();
    textLayout_ = ownTextLayout_.get();
  }
  // Many cells show the same date and time-to-go texts: each is measured once.
  measurementMemo_ = std::make_unique<TextMeasurementMemo>(*textLayout_);
  // Redirected only after the memo has been built over the real layout; from here on textLayout()
  // hands out the memo.
  textLayout_ = measurementMemo_.get();
  DefaultsStore& store = defaults();
  goingLeft_ = store.boolForKey(kGoingLeft);
  displayDate_ = store.boolForKey(kShowDateValue);
  displayToGo_ = store.boolForKey(kShowTimeToGoValue);
  proportionalWidth_ = store.boolForKey(kDrawProportionalValue);
  alpha_ = store.floatForKey(kAlphaValue);
  howBuildsEvents_ = preferences_->howBuildsEvents();
  howBuildsAllDayEvents_ = preferences_->howBuildsAllDayEvents();
  setFinishLineColour(preferences_->finishLineColour());

  NotificationCenter& centre = NotificationCenter::Global();
  centre.addObserver(this, notifications::kDisplayUpdate,
                     [this](const Notification& n) { updateDisplay(n); });
  // Only frame changes of this view count. The filter is the address of its View part, which with
  // several base classes can differ from the address of the whole object.
  centre.addObserver(
      this, kViewFrameDidChangeNotification, [this](const Notification&) { viewFrameChanged(); },
      static_cast<View*>(this));
  enableTodoList();
  // A changed photo setting takes the frame-change path because updateDrawingInformation is where
  // kShowAddressBookPhoto is read again.
  showPhotoObservation_ =
      store.observe(kShowAddressBookPhoto, [this](std::string_view) { viewFrameChanged(); });

  // Span, offset and bounds are in place before the view joins the data model, so the range
  // announced below follows the settings and not the members' default hour.
  readDisplayTimesFromWindowSettings();
  updateDrawingInformation();
  dataModel().addView(this);
  registered_ = true;
  dataModel().notifyRangeChanged();
  scheduleMovementUpdating();
}

TimelineView::~TimelineView() {
  // A delivery still under way is dropped first, before the cells and the data model registration
  // it works with go.
  delivery_.reset();
  if (registered_) dataModel().removeView(this);
  NotificationCenter::Global().removeObserver(this);
  CalloutQueue::Global().removeCalloutForObject(this);
  // The pending end of a live resize captures this, as the observers do, so it must not outlive
  // the view.
  RunLoop::Global().cancelPerform(this);
  defaults().stopObserving(showPhotoObservation_);
  stopAnimationTimer();
  animations_.clear();
  displayEvents_.clear();
  queue_.removeAllObjects();
  panels_.reset();
  // The focus was built with a reference to the accessibility object, so it goes before it.
  focus_.reset();
  accessibility_.reset();
}

DataModel& TimelineView::dataModel() const {
  return dataModel_ ? *dataModel_ : DataModel::Global();
}

DefaultsStore& TimelineView::defaults() const {
  return preferences_->store();
}

void TimelineView::setBackgroundColour(const Colour& colour) {
  backgroundColour_ = colour;
  if (Window* window = this->window()) window->setBackgroundColour(colour);
  setNeedsDisplay();
}

void TimelineView::setPanels(std::unique_ptr<TimelinePanels> panels) {
  panels_ = std::move(panels);
  enableTodoList();
}

// Does nothing until setPanels has supplied the panels, which is why setPanels calls it again.
void TimelineView::enableTodoList() {
  if (!panels_) return;
  panels_->enableTodoList(*this);
  // A panel that comes or goes frees or takes room the cells are placed in.
  if (!displayEvents_.empty()) placeEventsWithAnimation(false);
}

double TimelineView::earliestDisplayInstant() const {
  return currentTime() + displayTimeOffset_;
}

// With a span of 3600 the offset is about -360, so the window runs from 360 s ago to 3300 s ahead:
// 3240 s to the leading edge plus the extra minute.
double TimelineView::latestDisplayInstant() const {
  return currentTime() + displayTimeOffset_ + displayTimeSpan_ + 60;
}

CalendarDate TimelineView::earliestDisplayDate() const {
  return CalendarDate::now().addingSeconds(displayTimeOffset_);
}

CalendarDate TimelineView::latestDisplayDate() const {
  return CalendarDate::now().addingSeconds(displayTimeOffset_ + displayTimeSpan_ + 60);
}

// Maps the offset to one edge and offset plus span to the other. With a width of 1000, a span of
// 3600 and an offset of about -360, now (t = 0) lies near 100 going left and near 900 going right.
// The division relies on readDisplayTimesFromWindowSettings keeping the span positive.
double TimelineView::xForSecondsFromNow(double t) const {
  const double W = drawingBounds().width;
  const double k = W / displayTimeSpan_;
  const double along = (t - displayTimeOffset_) * k;
  return goingLeft_ ? along : W - along;
}

void TimelineView::readDisplayTimesFromWindowSettings() {
  double span = static_cast<double>(preferences_->lookaheadSeconds());
  // The time axis needs a positive span: a look-ahead of zero or less shows one hour.
  if (span <= 0) span = 3600;
  displayTimeSpan_ = span;
  displayTimeOffset_ = kOffsetFactor * span;
}

void TimelineView::updateRebuildDisplay() {
  const double oldSpan = displayTimeSpan_;
  readDisplayTimesFromWindowSettings();
  // The time between movement updates is derived from span and width, so a new span needs a new
  // schedule.
  if (displayTimeSpan_ != oldSpan) scheduleMovementUpdating();
  // Only a longer span can need occurrences not yet asked for. Going from 3600 to 7200 reports
  // about 6480 s, the new leading edge; a shorter span asks for nothing.
  if (displayTimeSpan_ > oldSpan)
    dataModel().newLatestOffsetForAView(displayTimeOffset_ + displayTimeSpan_);
  updateEventsNeedsImageChange(true);
  setNeedsDisplay();
  resetShadow();
}

void TimelineView::updateDisplay(const Notification& notification) {
  const PlistValue& info = notification.userInfo;
  updateDisplayWhat(info[notifications::kWhat].asInteger(0));
}

// Each code re-reads just its own settings. The flag tells whether the cells' images must be made
// again; placing and repainting follow for every code, even those the switch ignores.
void TimelineView::updateDisplayWhat(long long what) {
  DefaultsStore& store = defaults();
  bool flag = false;
  switch (what) {
    case 0:
      if (panels_ && panels_->hasTodoList())
        if (auto colour = store.colourForKey(kTodoPanelBackground))
          panels_->setTodoBackgroundColour(*colour);
      break;
    case 1:
      if (panels_ && panels_->hasTodoList())
        panels_->setTodoCycleTime(store.integerForKey(kTodoCycleTimeValue));
      break;
    case 2:
      updateHoursLookAhead();
      flag = true;
      break;
    case 4:
      proportionalWidth_ = store.boolForKey(kDrawProportionalValue);
      flag = true;
      break;
    case 5:
      goingLeft_ = store.boolForKey(kGoingLeft);
      flag = true;
      break;
    // Either code re-reads both settings, so the two flags stay in step with the store.
    case 6:
    case 7:
      displayDate_ = store.boolForKey(kShowDateValue);
      displayToGo_ = store.boolForKey(kShowTimeToGoValue);
      flag = true;
      break;
    case 8:
      alpha_ = store.floatForKey(kAlphaValue);
      // The cells' texts are chosen to read at the opacity they show at.
      flag = true;
      break;
    case 10:
      setFinishLineColour(preferences_->finishLineColour());
      flag = true;
      break;
    case 11:
      if (auto colour = store.colourForKey(kNormalWindowBackground)) {
        setBackgroundColour(*colour);
        flag = true;
        // The panels' texts are chosen for what shows under them too.
        if (panels_) {
          for (const auto& panel : {panels_->todoListPanel(), panels_->specialEventListPanel()})
            if (panel) panel->needsDisplay();
        }
      }
      break;
    case 12:
      enableTodoList();
      break;
    case 13:
      if (panels_ && panels_->hasTodoList()) panels_->updateTodoTextColour();
      break;
    case 16:
      updateTodos();
      break;
    case 17:
      howBuildsEvents_ = preferences_->howBuildsEvents();
      howBuildsAllDayEvents_ = preferences_->howBuildsAllDayEvents();
      flag = true;
      break;
    default:  // 3, 9, 14, 15 and codes out of range change nothing
      break;
  }
  updateEventsNeedsImageChange(flag);
  placeEventsWithAnimation(true);
  setNeedsDisplay();
}

const DateLineFormatters& TimelineView::dateLineFormatters() const {
  if (!dateLineFormatters_) dateLineFormatters_ = std::make_unique<DateLineFormatters>();
  return *dateLineFormatters_;
}

void TimelineView::updateDrawingInformation() {
  setFinishLineColour(preferences_->finishLineColour());
  showAddressBookPhoto_ = defaults().boolForKey(kShowAddressBookPhoto);
  TimelineViewBase::updateDrawingInformation();
}

void TimelineView::viewFrameChanged() {
  updateDrawingInformation();
  updateEventsNeedsImageChange(true);
  placeEventsWithAnimation(true);
  setNeedsDisplay();
}

void TimelineView::observeShowAddressBookPhoto() {
  viewFrameChanged();
}

void TimelineView::viewWillStartLiveResize() {
  resizing_ = true;
}

void TimelineView::viewDidEndLiveResize() {
  // Cleared before the cells are marked and placed, so that this last pass runs as an ordinary
  // one, without animation.
  resizing_ = false;
  updateEventsNeedsImageChange(true);
  placeEventsWithAnimation(false);
  setNeedsDisplay();
}

void TimelineView::hostResized(const Rect& frame) {
  if (frame == this->frame()) return;
  // Only the first change of a run starts the resize, and it does so before setFrame, so whatever
  // reacts to the new frame already finds resizing() true.
  if (!resizing_) viewWillStartLiveResize();
  setFrame(frame);
  RunLoop& loop = RunLoop::Global();
  // Each change replaces the pending end with a new one. Changes at 0, 0.1 and 0.25 s give a
  // single end at about 0.55 s.
  loop.cancelPerform(this, kViewDidEndLiveResize);
  loop.performAfterDelay(this, kViewDidEndLiveResize, kLiveResizeSettle,
                         [this] { viewDidEndLiveResize(); });
}

AccessibleContent* TimelineView::accessibleContent() {
  return &accessibility();
}

TimelineAccessibility& TimelineView::accessibility() {
  if (!accessibility_) accessibility_ = std::make_unique<TimelineAccessibility>(*this);
  return *accessibility_;
}

// Making the focus also makes the accessibility object, so setting the theme's focus colour
// creates both.
TimelineFocus& TimelineView::focus() {
  if (!focus_) focus_ = std::make_unique<TimelineFocus>(*this, accessibility());
  return *focus_;
}

// A view that is in no window accepts the focus too.
bool TimelineView::acceptsFocus() const {
  const Window* window = this->window();
  return !window || window->level() >= kNormalWindowLevel;
}

bool TimelineView::keyDown(const KeyEvent& event) {
  if (!acceptsFocus()) return false;
  return focus().keyDown(event);
}

void TimelineView::setThemeFocusColour(const Colour& colour) {
  focus().setColour(colour);
}

void TimelineView::resetCursorRects() {
  if (panels_) panels_->resetCursorRects();
}

// Other selectors are ignored here; the end of a live resize arrives through the closure given to
// the run loop.
void TimelineView::performCallout(Selector selector, void*) {
  if (selector == kCheckQueueAndReSchedule)
    checkQueueAndReSchedule();
  else if (selector == kDoMovementUpdatingAndReSchedule)
    doMovementUpdatingAndReSchedule();
}

}  // namespace tw
