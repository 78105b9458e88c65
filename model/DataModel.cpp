#include "model/DataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Notifications.h"
#include "platform/Clock.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tw {

namespace {

struct GlobalConfiguration {
  std::optional<StoreLocation> location;
  DefaultsStore* defaults = nullptr;
};

GlobalConfiguration& globalConfiguration() {
  static GlobalConfiguration configuration;
  return configuration;
}

}  // namespace

DataModel& DataModel::Global() {
  // Made on first use and kept for the run; its watcher thread ends with the process.
  static DataModel* model = [] {
    const GlobalConfiguration& configuration = globalConfiguration();
    DefaultsStore& defaults =
        configuration.defaults ? *configuration.defaults : DefaultsStore::Global();
    StoreLocation location = configuration.location ? *configuration.location
                                                    : StoreLocation::choose({}, defaults).location;
    return new DataModel(std::move(location), &defaults, true);
  }();
  return *model;
}

void DataModel::configureGlobal(StoreLocation location, DefaultsStore* defaults) {
  globalConfiguration() = {std::move(location), defaults};
}

DataModel::DataModel(StoreLocation location, DefaultsStore* defaults, bool watchFiles)
    : icalParser_(std::make_unique<iCalParser>(location, defaults)),
      defaults_(defaults),
      watchFiles_(watchFiles) {
  startWatching(location);
  NotificationCenter::Global().addObserver(
      this, notifications::kCalendarsUpdate,
      [this](const Notification& notification) { calendarsUpdate(notification); });
}

void DataModel::startWatching(const StoreLocation& location) {
  if (!watchFiles_) return;
  fileWatcher_ = std::make_unique<FileWatcher>();
  fileWatcher_->setDelegate(this);
  fileWatcher_->watchPath(location.storePath);
  if (location.addressBookPath != location.storePath)
    fileWatcher_->watchPath(location.addressBookPath);
  fileWatcher_->start();
}

void DataModel::setLocation(StoreLocation location) {
  if (fileWatcher_) fileWatcher_->stop();
  fileWatcher_.reset();
  RunLoop::Global().cancelPerform(this, kPostAKQueueNotification);
  icalParser_ = std::make_unique<iCalParser>(location, defaults_);
  startWatching(location);
  updateCalendars();
}

DataModel::~DataModel() {
  if (fileWatcher_) fileWatcher_->stop();
  NotificationCenter::Global().removeObserver(this);
  CalloutQueue::Global().removeCalloutForObject(this);
  RunLoop::Global().cancelPerform(this);
}

void DataModel::registerMyViewObject(DataModelView* view) {
  if (view) myViewArray_.push_back(view);
}

void DataModel::deRegisterMyViewObject(DataModelView* view) {
  auto found = std::find(myViewArray_.begin(), myViewArray_.end(), view);
  if (found != myViewArray_.end()) myViewArray_.erase(found);
}

void DataModel::newLatestOffsetForAView(double seconds) {
  if (!(seconds > latestOffsetOfAllDisplays_)) return;
  latestOffsetOfAllDisplays_ = seconds;
  updateList(true);
}

void DataModel::getTimeOffsetsFromAllViews() {
  double earliest = std::numeric_limits<double>::infinity();
  double latest = -std::numeric_limits<double>::infinity();
  for (const DataModelView* view : myViewArray_) {
    double offset = view->displayTimeOffset();
    double span = view->displayTimeSpan();
    earliest = std::min(earliest, offset);
    latest = std::max(latest, offset + span);
  }
  earliestOffsetOfAllDisplays_ = earliest;
  latestOffsetOfAllDisplays_ = latest;
}

std::optional<CalendarDate> DataModel::searchedUntilDate() const {
  if (!searchedUntil_ || !std::isfinite(*searchedUntil_)) return std::nullopt;
  return CalendarDate(*searchedUntil_, TimeZone::defaultZone());
}

void DataModel::setSearchedUntilDate(std::optional<CalendarDate> date) {
  if (date)
    searchedUntil_ = date->instant();
  else
    searchedUntil_.reset();
}

void DataModel::updateList(bool rebuild) {
  double now = Clock::now();
  bool trickle = !rebuild && searchedUntil_.has_value();
  if (!trickle) {
    icalParser_->readPropertyList();
    getTimeOffsetsFromAllViews();
    searchedUntil_ = now + earliestOffsetOfAllDisplays_;
  }
  double until = now + latestOffsetOfAllDisplays_ + kLookForwardBuffer;

  // Without a view the window is empty (from +infinity, until -infinity): nothing to ask for.
  std::optional<DataEventList> events;
  if (std::isfinite(*searchedUntil_) && std::isfinite(until)) {
    TimeZone zone = TimeZone::defaultZone();
    events = icalParser_->getEventsBetween(CalendarDate(*searchedUntil_, zone),
                                           CalendarDate(until, zone));
  }
  searchedUntil_ = until;

  if (events) {
    // Views must not (de)register while they receive; should one do so anyway, a view that has
    // left is not called.
    const std::vector<DataModelView*> views = myViewArray_;
    for (DataModelView* view : views) {
      if (std::find(myViewArray_.begin(), myViewArray_.end(), view) == myViewArray_.end()) continue;
      view->newEvents(*events, trickle);
    }
  }
  CalloutQueue::Global().addUniqueTarget(this, kPeriodicUpdate, kPeriodicUpdateSeconds);
}

void DataModel::updateCalendars() {
  updateList(true);
  NotificationCenter::Global().post(notifications::kDataChanged);
}

void DataModel::calendarsUpdate(const Notification&) {
  updateCalendars();
}

void DataModel::watcher(FileWatcher&, std::string_view, const std::string&) {
  RunLoop& loop = RunLoop::Global();
  // One "as soon as possible" request stands for any number of events arriving before it runs.
  if (!soonRequestPending_) {
    soonRequestPending_ = true;
    loop.performAfterDelay(this, kDelayKQueueNotificationSoon, 0, [this] {
      soonRequestPending_ = false;
      delayKQueueNotification();
    });
  }
  loop.cancelPerform(this, kDelayKQueueNotification);
  loop.performAfterDelay(this, kDelayKQueueNotification, 1.0,
                         [this] { delayKQueueNotification(); });
}

void DataModel::delayKQueueNotification() {
  RunLoop& loop = RunLoop::Global();
  loop.cancelPerform(this, kPostAKQueueNotification);
  loop.performAfterDelay(this, kPostAKQueueNotification, 1.0,
                         [this] { postAKQueueNotification(); });
}

void DataModel::postAKQueueNotification() {
  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
}

void DataModel::performCallout(Selector selector, void*) {
  if (selector == kPeriodicUpdate) periodicLookForwardBufferTimeIntervalUpdate();
}

}  // namespace tw
