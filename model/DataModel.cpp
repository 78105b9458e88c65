#include "model/DataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/WorkerPool.h"
#include "calendar/SubscriptionCache.h"
#include "model/CalloutQueue.h"
#include "model/Notifications.h"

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
    auto* shared = new DataModel(std::move(location), &defaults, true);
    shared->setReadsInBackground(true);
    return shared;
  }();
  return *model;
}

void DataModel::configureGlobal(StoreLocation location, DefaultsStore* defaults) {
  globalConfiguration() = {std::move(location), defaults};
}

DataModel::DataModel(StoreLocation location, DefaultsStore* defaults, bool watchFiles)
    : icalParser_(std::make_shared<CalendarStore>(location, defaults)),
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
  // The other folders and files; a subscription through its kept copy, which its fetcher
  // replaces whole.
  for (const CalendarSource& source : location.sources) {
    if (source.kind == CalendarSource::Kind::Folder || source.kind == CalendarSource::Kind::File)
      fileWatcher_->watchPath(source.path);
    else if (source.kind == CalendarSource::Kind::Subscription)
      fileWatcher_->watchPath(SubscriptionCache::copyPath(source));
  }
  fileWatcher_->start();
}

void DataModel::setLocation(StoreLocation location) {
  if (fileWatcher_) fileWatcher_->stop();
  fileWatcher_.reset();
  RunLoop::Global().cancelPerform(this, kPostAKQueueNotification);
  watchedPaths_.clear();
  watchedUnknown_ = false;
  icalParser_ = std::make_shared<CalendarStore>(location, defaults_);
  icalParser_->setKeepsParsedFiles(readsInBackground_);
  startWatching(location);
  updateCalendars();
}

DataModel::~DataModel() {
  alive_.reset();
  if (worker_.joinable()) worker_.join();
  if (disposer_.joinable()) disposer_.join();
  if (fileWatcher_) fileWatcher_->stop();
  NotificationCenter::Global().removeObserver(this);
  CalloutQueue::Global().removeCalloutForObject(this);
  RunLoop::Global().cancelPerform(this);
}

void DataModel::addView(DataModelView* view) {
  if (view) myViewArray_.push_back(view);
}

void DataModel::removeView(DataModelView* view) {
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
  if (!trickle && readsInBackground_) {
    startBackgroundRead();
    return;
  }
  if (!trickle) {
    icalParser_->readPropertyList();
    getTimeOffsetsFromAllViews();
    searchedUntil_ = now + earliestOffsetOfAllDisplays_;
  }
  double until = now + latestOffsetOfAllDisplays_ + kLookForwardBuffer;

  // Without a view the window is empty (from +infinity, until -infinity): nothing to ask for.
  std::optional<OccurrenceList> events;
  if (std::isfinite(*searchedUntil_) && std::isfinite(until)) {
    TimeZone zone = TimeZone::defaultZone();
    events = icalParser_->getEventsBetween(CalendarDate(*searchedUntil_, zone),
                                           CalendarDate(until, zone));
  }
  searchedUntil_ = until;
  // What the reading keeps for a later take-over (see CalendarStore::takeOverKeptCalendars)
  // follows the views: what they have moved past is let go.
  if (trickle && readsInBackground_ && std::isfinite(earliestOffsetOfAllDisplays_))
    icalParser_->forgetOccurrencesEndingBefore(
        CalendarDate(now + earliestOffsetOfAllDisplays_, TimeZone::defaultZone()));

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
  if (readsInBackground_) {
    startBackgroundRead();
    return;
  }
  updateList(true);
  NotificationCenter::Global().post(notifications::kDataChanged);
}

void DataModel::runOnWorker(std::function<void()> work) {
  if (worker_.joinable()) worker_.join();  // its last act was to hand its result over
  try {
    worker_ = std::thread(work);
  } catch (const std::system_error&) {
    work();  // no thread to be had: the work runs here
  }
}

void DataModel::updateChangedPaths(std::vector<std::string> paths) {
  if (!readsInBackground_ || paths.empty()) {
    updateCalendars();
    return;
  }
  requestRead(false, std::move(paths));
}

void DataModel::requestRead(bool full, std::vector<std::string> paths) {
  if (full)
    gatheredFull_ = true;
  else
    gatheredPaths_.insert(gatheredPaths_.end(), std::make_move_iterator(paths.begin()),
                          std::make_move_iterator(paths.end()));
  if (readInFlight_) {
    readAgain_ = true;
    return;
  }
  beginRead();
}

void DataModel::restartFull() {
  readInFlight_ = false;
  readAgain_ = false;
  requestRead(true, {});
}

void DataModel::beginRead() {
  readInFlight_ = true;
  const bool full = gatheredFull_ || gatheredPaths_.empty() || !icalParser_->parsedFiles();
  std::vector<std::string> paths = std::move(gatheredPaths_);
  gatheredPaths_.clear();
  gatheredFull_ = false;
  auto parser = std::make_shared<CalendarStore>(icalParser_->location(), defaults_);
  parser->setAddressBookOrdering(icalParser_->addressBookOrdering());
  // The current reading's components have settled (see backgroundReadExpanded): the new reading
  // copies those of unchanged files while the views go on walking them.
  parser->reuseParsedFiles(icalParser_->parsedFiles());
  if (!full) parser->setChangedPaths(std::move(paths));
  RunLoop* loop = &RunLoop::Global();
  std::weak_ptr<bool> alive = alive_;
  runOnWorker([this, parser, loop, alive] {
    WorkerPool::yieldToForeground();
    parser->readPropertyList();
    loop->performOnMainThread(
        [this, parser, alive] {
          if (alive.lock()) backgroundReadParsed(parser);
        },
        false);
  });
}

void DataModel::backgroundReadParsed(std::shared_ptr<CalendarStore> parser) {
  // The per-calendar settings live in the defaults store, which only the main thread touches:
  // loaded here, the expansion on the worker reads each calendar's own copy.
  for (const auto& calendar : parser->calendarsByOrder()) (void)calendar->selected();
  getTimeOffsetsFromAllViews();
  double now = Clock::now();
  double from = now + earliestOffsetOfAllDisplays_;
  double until = now + latestOffsetOfAllDisplays_ + kLookForwardBuffer;
  if (parser->hasKeptCalendars()) {
    // The calendars taken over go on from where the reading in use has walked them: the new
    // window reaches at least as far, and each calendar is still selected as it was.
    if (!std::isfinite(from) || !std::isfinite(until) ||
        !parser->keptSelectionsMatch(*icalParser_)) {
      restartFull();
      return;
    }
    until = std::max(until, icalParser_->searchedHorizon().instant());
  }
  if (!std::isfinite(from) || !std::isfinite(until)) {
    parser->settleReading();
    backgroundReadExpanded(std::move(parser), std::nullopt, from, until);
    return;
  }
  RunLoop* loop = &RunLoop::Global();
  std::weak_ptr<bool> alive = alive_;
  runOnWorker([this, parser, loop, alive, from, until] {
    WorkerPool::yieldToForeground();
    TimeZone zone = TimeZone::defaultZone();
    auto events = parser->getEventsBetween(CalendarDate(from, zone), CalendarDate(until, zone));
    // Before the views walk it, so that the next reading may copy from it beside them.
    parser->settleReading();
    loop->performOnMainThread(
        [this, parser, alive, events = std::move(events), from, until]() mutable {
          if (alive.lock()) backgroundReadExpanded(parser, std::move(events), from, until);
        },
        false);
  });
}

void DataModel::backgroundReadExpanded(std::shared_ptr<CalendarStore> parser,
                                       std::optional<OccurrenceList> events, double from,
                                       double until) {
  const StoreLocation& current = icalParser_->location();
  if (parser->location().storePath != current.storePath ||
      parser->location().addressBookPath != current.addressBookPath ||
      parser->location().sources != current.sources) {
    // The model has moved to another store meanwhile: this reading is of no use.
    restartFull();
    return;
  }
  if (parser->hasKeptCalendars()) {
    TimeZone zone = TimeZone::defaultZone();
    events = parser->takeOverKeptCalendars(*icalParser_, CalendarDate(from, zone),
                                           CalendarDate(until, zone));
    if (!events) {
      restartFull();
      return;
    }
  }
  // Each source that could not be read is named once, when its problem first shows (the first
  // folder store's is said at start, with the setting it comes from).
  std::vector<std::string> before;
  for (const SourceReport& report : icalParser_->sourceReports())
    before.push_back(report.problemLine());
  for (const SourceReport& report : parser->sourceReports()) {
    if (report.source.kind == CalendarSource::Kind::Folder &&
        report.source.path == current.storePath)
      continue;
    if (std::string line = report.problemLine();
        !line.empty() && std::find(before.begin(), before.end(), line) == before.end())
      NSLog(line);
  }
  std::shared_ptr<CalendarStore> replaced = std::move(icalParser_);
  icalParser_ = std::move(parser);
  searchedUntil_ = until;
  if (events) {
    const std::vector<DataModelView*> views = myViewArray_;
    for (DataModelView* view : views) {
      if (std::find(myViewArray_.begin(), myViewArray_.end(), view) == myViewArray_.end()) continue;
      view->newEvents(*events, false);
    }
  }
  CalloutQueue::Global().addUniqueTarget(this, kPeriodicUpdate, kPeriodicUpdateSeconds);
  readInFlight_ = false;
  // Every swap hands out new calendars: whoever holds the old ones lets go of them now, before
  // they are dropped.
  NotificationCenter::Global().post(notifications::kDataChanged);
  // The old reading and the list the views have taken their copies from are dropped on a thread
  // of their own; whatever the views still hold of the old reading goes when they let go.
  if (disposer_.joinable()) disposer_.join();
  try {
    disposer_ = std::thread([replaced = std::move(replaced), events = std::move(events)]() mutable {
      WorkerPool::yieldToForeground();
      events.reset();
      replaced.reset();
    });
  } catch (const std::system_error&) {
  }
  if (readAgain_) {
    readAgain_ = false;
    beginRead();
  }
}

void DataModel::calendarsUpdate(const Notification&) {
  if (!postingWatched_) {
    updateCalendars();
    return;
  }
  std::vector<std::string> paths;
  if (!std::exchange(watchedUnknown_, false))
    paths.assign(watchedPaths_.begin(), watchedPaths_.end());
  watchedPaths_.clear();
  updateChangedPaths(std::move(paths));
}

void DataModel::watcher(FileWatcher&, std::string_view notification, const std::string& path) {
  // What changed, for the re-read: a queue overflow may hide any change.
  if (notification == FileWatcherEvent::kOverflow || path.empty())
    watchedUnknown_ = true;
  else if (!watchedUnknown_)
    watchedPaths_.insert(path);
  RunLoop& loop = RunLoop::Global();
  const double now = Clock::now();
  if (!firstUnreadChange_) firstUnreadChange_ = now;
  // One "as soon as possible" request stands for any number of events arriving before it runs.
  if (!soonRequestPending_) {
    soonRequestPending_ = true;
    loop.performAfterDelay(this, kDelayKQueueNotificationSoon, 0, [this] {
      soonRequestPending_ = false;
      delayKQueueNotification();
    });
  }
  // Every event pushes the grouping back, but never past the longest deferral: a store that
  // keeps changing is still read again every few seconds.
  const double latest = *firstUnreadChange_ + kLongestDeferral - kGroupingDelay - now;
  loop.cancelPerform(this, kDelayKQueueNotification);
  loop.performAfterDelay(this, kDelayKQueueNotification, std::clamp(latest, 0.0, kGroupingDelay),
                         [this] { delayKQueueNotification(); });
}

void DataModel::delayKQueueNotification() {
  RunLoop& loop = RunLoop::Global();
  double delay = kGroupingDelay;
  if (firstUnreadChange_)
    delay = std::clamp(*firstUnreadChange_ + kLongestDeferral - Clock::now(), 0.0, kGroupingDelay);
  loop.cancelPerform(this, kPostAKQueueNotification);
  loop.performAfterDelay(this, kPostAKQueueNotification, delay,
                         [this] { postAKQueueNotification(); });
}

void DataModel::postAKQueueNotification() {
  // The re-read that follows takes in every change so far.
  firstUnreadChange_.reset();
  postingWatched_ = true;
  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
  postingWatched_ = false;
}

void DataModel::performCallout(Selector selector, void*) {
  if (selector == kPeriodicUpdate) periodicLookForwardBufferTimeIntervalUpdate();
}

}  // namespace tw
