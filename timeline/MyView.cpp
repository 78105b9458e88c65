/*
 * Sets up and tears down the timeline view, maps time to horizontal position and applies changed
 * settings. The constructor caches the settings in members, and a display update rereads just the
 * one its code names. Most changes then end in the same sequence: mark the cells for new images,
 * place them, repaint. The time window, held as a span and an offset from now, underlies the
 * positions, the range asked of the data model and the pace of movement. Callbacks registered here
 * capture the view, so the destructor has to withdraw them.
 */
#include "timeline/MyView.h"

#include "calendar/CalendarColours.h"
#include "model/Clocks.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "platform/DefaultsStore.h"
#include "platform/ExposeMode.h"
#include "platform/FixedTextLayout.h"
#include "platform/NotificationCenter.h"
#include "platform/Window.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineSwatches.h"

namespace tw {

namespace {

// How long after the last size change of a live resize the resize ends.
constexpr double kLiveResizeSettle = 0.3;

}  // namespace

// The order matters: preferences_ must be set before defaults() is used, and the time window and
// drawing settings are read before the view registers, because the data model can ask for its
// range from then on.
MyView::MyView(const Rect& frame, iCalParser*, MyViewServices services)
    : BaseView(frame),
      dataModel_(services.dataModel),
      preferences_(services.preferences ? services.preferences : &Preferences::Global()),
      textLayout_(services.textLayout),
      imageInfo_(services.imageInfo),
      imageDecoder_(services.imageDecoder) {
  // The fallback layout is owned by the view, so the plain pointer stays valid as long as the view
  // does.
  if (!textLayout_) {
    ownTextLayout_ = std::make_unique<FixedTextLayout>();
    textLayout_ = ownTextLayout_.get();
  }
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
  // The cast selects the View base as the observed object; with several base classes, a pointer to
  // another part of the object could have a different address.
  centre.addObserver(
      this, kViewFrameDidChangeNotification, [this](const Notification&) { viewFrameChanged(); },
      static_cast<View*>(this));
  enableTodoList();
  showPhotoObservation_ =
      store.observe(kShowAddressBookPhoto, [this](std::string_view) { viewFrameChanged(); });

  readDisplayTimesFromWindowSettings();
  updateDrawingInformation();
  dataModel().registerMyViewObject(this);
  registered_ = true;
  dataModel().notifyRangeChanged();
  scheduleMovementUpdating();
}

// Callbacks, callouts and delayed calls go first, so none can reach a half-destroyed view. Cells
// keep a reference to the view, so the lists holding them are emptied while its members still
// exist.
MyView::~MyView() {
  if (registered_) dataModel().deRegisterMyViewObject(this);
  NotificationCenter::Global().removeObserver(this);
  CalloutQueue::Global().removeCalloutForObject(this);
  RunLoop::Global().cancelPerform(this);
  defaults().stopObserving(showPhotoObservation_);
  stopAnimationTimer();
  animations_.clear();
  displayEvents_.clear();
  queue_.removeAllObjects();
  swatches_.reset();
}

DataModel& MyView::dataModel() const {
  return dataModel_ ? *dataModel_ : DataModel::Global();
}

DefaultsStore& MyView::defaults() const {
  return preferences_->store();
}

void MyView::setBackgroundColour(const Colour& colour) {
  backgroundColour_ = colour;
  if (Window* window = this->window()) window->setBackgroundColour(colour);
  setNeedsDisplay();
}

void MyView::setSwatches(std::unique_ptr<TimelineSwatches> swatches) {
  swatches_ = std::move(swatches);
  enableTodoList();
}

void MyView::enableTodoList() {
  if (swatches_) swatches_->enableTodoList(*this);
}

double MyView::earliestDisplayInstant() const {
  return currentTime() + displayTimeOffset_;
}

double MyView::latestDisplayInstant() const {
  return currentTime() + displayTimeOffset_ + displayTimeSpan_ + 60;
}

CalendarDate MyView::earliestDisplayDate() const {
  return CalendarDate::now().addingSeconds(displayTimeOffset_);
}

CalendarDate MyView::latestDisplayDate() const {
  return CalendarDate::now().addingSeconds(displayTimeOffset_ + displayTimeSpan_ + 60);
}

// The offset is negative, so the present lies inside the view. With a span of 3600, an offset of
// -360 and a width of 1000, t = 0 gives 360 * 1000 / 3600 = 100 going left and 900 going right.
double MyView::xForSecondsFromNow(double t) const {
  const double W = drawingBounds().width;
  const double k = W / displayTimeSpan_;
  const double along = (t - displayTimeOffset_) * k;
  return goingLeft_ ? along : W - along;
}

void MyView::readDisplayTimesFromWindowSettings() {
  double span = static_cast<double>(preferences_->lookaheadSeconds());
  // The time axis needs a positive span: a look-ahead of zero or less shows one hour.
  if (span <= 0) span = 3600;
  displayTimeSpan_ = span;
  displayTimeOffset_ = kOffsetFactor * span;
}

// The movement interval depends on the span, so a changed span re-arms it. Only a longer span
// needs further events: going from 3600 to 7200 reports a latest offset of -720 + 7200 = 6480. The
// cells are not placed here; updateDisplayWhat does that afterwards.
void MyView::updateRebuildDisplay() {
  const double oldSpan = displayTimeSpan_;
  readDisplayTimesFromWindowSettings();
  if (displayTimeSpan_ != oldSpan) scheduleMovementUpdating();
  if (displayTimeSpan_ > oldSpan)
    dataModel().newLatestOffsetForAView(displayTimeOffset_ + displayTimeSpan_);
  updateEventsNeedsImageChange(true);
  setNeedsDisplay();
  resetShadow();
}

void MyView::updateDisplay(const Notification& notification) {
  const PlistValue& info = notification.userInfo;
  updateDisplayWhat(info[notifications::kWhat].asInteger(0));
}

void MyView::updateDisplayWhat(long long what) {
  DefaultsStore& store = defaults();
  // Passed on to say whether the cells' images are out of date. Placement and repainting follow
  // for every code, whatever its value.
  bool flag = false;
  switch (what) {
    case 0:
      if (swatches_ && swatches_->hasTodoList())
        if (auto colour = store.colourForKey(kPData2)) swatches_->setTodoBackgroundColour(*colour);
      break;
    case 1:
      if (swatches_ && swatches_->hasTodoList())
        swatches_->setTodoCycleTime(store.integerForKey(kTodoCycleTimeValue));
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
    case 6:
    case 7:
      displayDate_ = store.boolForKey(kShowDateValue);
      displayToGo_ = store.boolForKey(kShowTimeToGoValue);
      flag = true;
      break;
    // The opacity is applied when a cell's image is composited, not when it is rendered, so the
    // images stay valid.
    case 8:
      alpha_ = store.floatForKey(kAlphaValue);
      break;
    case 10:
      setFinishLineColour(preferences_->finishLineColour());
      flag = true;
      break;
    case 11:
      // Without a stored colour the present background stays and the images are not marked.
      if (auto colour = store.colourForKey(kPData4)) {
        setBackgroundColour(*colour);
        flag = true;
      }
      break;
    case 12:
      enableTodoList();
      break;
    case 13:
      if (swatches_ && swatches_->hasTodoList()) swatches_->updateTodoTextColour();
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

void MyView::updateDrawingInformation() {
  setFinishLineColour(preferences_->finishLineColour());
  showAddressBookPhoto_ = defaults().boolForKey(kShowAddressBookPhoto);
  BaseView::updateDrawingInformation();
}

// Also run when the photo setting changes, since updateDrawingInformation rereads that setting and
// the images have to be rendered again.
void MyView::viewFrameChanged() {
  updateDrawingInformation();
  updateEventsNeedsImageChange(true);
  placeEventsWithAnimation(true);
  setNeedsDisplay();
}

void MyView::observeShowAddressBookPhoto() {
  viewFrameChanged();
}

void MyView::viewWillStartLiveResize() {
  resizing_ = true;
}

// Cells are placed without animation, so they take their rows for the final size at once.
void MyView::viewDidEndLiveResize() {
  resizing_ = false;
  updateEventsNeedsImageChange(true);
  placeEventsWithAnimation(false);
  setNeedsDisplay();
}

// Each new size cancels the pending end and sets another. Changes at 0, 0.1 and 0.2 s give one
// live resize that ends at about 0.5 s. A repeated frame returns early and does not prolong it.
void MyView::hostResized(const Rect& frame) {
  if (frame == this->frame()) return;
  if (!resizing_) viewWillStartLiveResize();
  setFrame(frame);
  RunLoop& loop = RunLoop::Global();
  loop.cancelPerform(this, kViewDidEndLiveResize);
  loop.performAfterDelay(this, kViewDidEndLiveResize, kLiveResizeSettle,
                         [this] { viewDidEndLiveResize(); });
}

void MyView::resetCursorRects() {
  if (swatches_) swatches_->resetCursorRects();
}

// Both selectors lead to methods that schedule themselves again; any other selector is ignored.
void MyView::performCallout(Selector selector, void*) {
  if (selector == kCheckQueueAndReSchedule)
    checkQueueAndReSchedule();
  else if (selector == kDoMovementUpdatingAndReSchedule)
    doMovementUpdatingAndReSchedule();
}

}  // namespace tw
