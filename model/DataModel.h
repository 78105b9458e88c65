// DataModel: the one shared source of upcoming occurrences, which keeps every registered view
// supplied.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/CalendarDate.h"
#include "calendar/CalendarStore.h"
#include "calendar/StoreLocation.h"
#include "model/CalloutTarget.h"
#include "model/DataModelView.h"
#include "services/FileWatcher.h"
#include "services/FileWatcherDelegate.h"

namespace tw {

class DefaultsStore;
struct Notification;

// Owns the store reader and works out, from the windows of its views, which stretch of time is
// searched: from the earliest start of any view's window to 300 seconds beyond the furthest end,
// extended every 295 seconds through the callout queue. Re-reads the store on "calendarsUpdate",
// which its file watcher posts one to two seconds after the last of a burst of changes to the
// store or the address book. Main thread only.
class DataModel : public CalloutTarget, public FileWatcherDelegate {
 public:
  static constexpr Selector kPeriodicUpdate = "periodicLookForwardBufferTimeIntervalUpdate";
  static constexpr Selector kDelayKQueueNotification = "delayKQueueNotification";
  // The "as soon as possible" request of delayKQueueNotification, which the cancelling of the
  // delayed one leaves alone.
  static constexpr Selector kDelayKQueueNotificationSoon = "delayKQueueNotification (soon)";
  static constexpr Selector kPostAKQueueNotification = "postAKQueueNotification";

  // How far beyond the furthest view the search reaches, and how often it is extended.
  static constexpr double kLookForwardBuffer = 300;
  static constexpr int kPeriodicUpdateSeconds = 295;

  // The shared model, made on first call with the location given to configureGlobal (the
  // program decides its store once at start; without it, StoreLocation::choose with no request),
  // watching its files.
  static DataModel& Global();
  // Sets the location and defaults store (not owned; none: DefaultsStore::Global()) that
  // Global() is made with. Only effective before the first Global().
  static void configureGlobal(StoreLocation location, DefaultsStore* defaults = nullptr);

  // A model over the store at the location, with the per-calendar settings in the defaults store
  // (not owned; none: DefaultsStore::Global()). With watchFiles, a file watcher reports changes
  // of the store folder tree and of the address-book folder. Nothing is read yet: the first
  // view's notifyRangeChanged reads the store.
  explicit DataModel(StoreLocation location, DefaultsStore* defaults = nullptr,
                     bool watchFiles = true);
  ~DataModel() override;
  DataModel(const DataModel&) = delete;
  DataModel& operator=(const DataModel&) = delete;

  // Views are not owned; a view leaves (removeView) before it is destroyed.
  void addView(DataModelView* view);
  void removeView(DataModelView* view);
  const std::vector<DataModelView*>& myViewArray() const { return myViewArray_; }

  // With background reads (the application's model), a full refresh reads the store and works out
  // the window's occurrences on a thread of its own while the views keep what they have; the
  // result is swapped in on the main thread in one step, the views receive it and "DataChanged"
  // is posted (the calendars are new objects, whatever the refresh was for). Requests made
  // meanwhile are gathered into one more read. A background read parses only the files that are
  // new or changed since the last one and copies the rest from it. Without (the default), a full
  // refresh runs on the calling thread before it returns.
  void setReadsInBackground(bool background) {
    readsInBackground_ = background;
    icalParser_->setKeepsParsedFiles(background);
  }
  bool readsInBackground() const { return readsInBackground_; }
  // Whether a background read is under way.
  bool readInProgress() const { return readInFlight_; }

  // A view's window changed or a view was added: full refresh.
  void notifyRangeChanged() { updateList(true); }
  // A full refresh when the value lies beyond the furthest end of all windows.
  void newLatestOffsetForAView(double seconds);
  // The refresh: full (re-read the store, recompute the windows, search afresh) or trickle (only
  // the newly reached slice, when something was searched before).
  void updateList(bool rebuild);
  void periodicLookForwardBufferTimeIntervalUpdate() { updateList(false); }
  // Full refresh, then "DataChanged".
  void updateCalendars();
  // The refresh after the watched files changed at the given paths: with background reads, a
  // reading that walks and reads only what lies at, below or above them, and takes the other
  // calendars over with their occurrences (see CalendarStore::setChangedPaths); its result is
  // that of a full refresh. Without background reads, or when the model has nothing to take
  // over, a full refresh.
  void updateChangedPaths(std::vector<std::string> paths);
  void calendarsUpdate(const Notification& notification);

  void getTimeOffsetsFromAllViews();
  double earliestOffsetOfAllDisplays() const { return earliestOffsetOfAllDisplays_; }
  double latestOffsetOfAllDisplays() const { return latestOffsetOfAllDisplays_; }
  // End of the time searched and handed out; none before the first search (and while no view
  // gives a window).
  std::optional<CalendarDate> searchedUntilDate() const;
  void setSearchedUntilDate(std::optional<CalendarDate> date);

  // Passed on to the reader.
  TodoList getTodos() { return icalParser_->getTodos(); }
  OccurrenceList getSpecialEvents() { return icalParser_->getSpecialEvents(); }
  std::vector<std::unique_ptr<Calendar>>& calendarsByOrder() {
    return icalParser_->calendarsByOrder();
  }
  CalendarStore& icalParser() { return *icalParser_; }
  const StoreLocation& location() const { return icalParser_->location(); }
  // Reads another store from now on: a fresh reader, the watcher moved to the new folders, and a
  // full refresh with "DataChanged" at once. Calendars handed out before are gone.
  void setLocation(StoreLocation location);

  // The grouping delay of file events, and the longest a change waits for its re-read while
  // more keep coming.
  static constexpr double kGroupingDelay = 1.0;
  static constexpr double kLongestDeferral = 5.0;

  // The file watcher's delegate call: every event pushes the "calendarsUpdate" back, so a burst
  // ends in one re-read one to two seconds after its last event; a store that never stops
  // changing is still read again at most kLongestDeferral seconds after its first unread change.
  void watcher(FileWatcher& watcher, std::string_view notification,
               const std::string& path) override;
  void delayKQueueNotification();
  void postAKQueueNotification();
  // The watcher in use, or none without file watching.
  FileWatcher* fileWatcher() { return fileWatcher_.get(); }

  void performCallout(Selector selector, void* userInfo) override;

 private:
  // The steps of a background read: the read on a worker, the selection of its calendars on the
  // main thread, the occurrences on a worker, the swap on the main thread.
  void startBackgroundRead() { requestRead(true, {}); }
  // Gathers a request (a full read, or one after changes at the paths) into the next read, and
  // starts it unless one is under way.
  void requestRead(bool full, std::vector<std::string> paths);
  void beginRead();
  // Drops the reading under way, which could not take its calendars over, for a full one.
  void restartFull();
  void backgroundReadParsed(std::shared_ptr<CalendarStore> parser);
  void backgroundReadExpanded(std::shared_ptr<CalendarStore> parser,
                              std::optional<OccurrenceList> events, double from, double until);
  // Runs the work on the model's worker thread (after the previous work has ended).
  void runOnWorker(std::function<void()> work);

  std::vector<DataModelView*> myViewArray_;
  std::shared_ptr<CalendarStore> icalParser_;
  DefaultsStore* defaults_;
  // searchedUntilDate as an instant; none before the first search. May be infinite when no
  // view gives a window (then nothing is ever found).
  std::optional<double> searchedUntil_;
  double earliestOffsetOfAllDisplays_ = 0;
  double latestOffsetOfAllDisplays_ = 0;
  std::optional<double> firstUnreadChange_;  // the clock's time of the first change not yet read
  bool soonRequestPending_ = false;
  std::unique_ptr<FileWatcher> fileWatcher_;

  bool readsInBackground_ = false;
  bool readInFlight_ = false;
  bool readAgain_ = false;  // a request came while a read was under way
  // What the next read is for: a full read, or the paths changed since the reading in use.
  bool gatheredFull_ = false;
  std::vector<std::string> gatheredPaths_;
  // The paths the watcher reported since its last re-read; unknown after a queue overflow.
  std::set<std::string> watchedPaths_;
  bool watchedUnknown_ = false;
  bool postingWatched_ = false;  // the "calendarsUpdate" being posted is the watcher's
  // Lets work handed to the main loop see whether the model still exists (main thread only).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::thread worker_;    // the background read's current step
  std::thread disposer_;  // drops the calendars a swap replaced
  bool watchFiles_ = false;

  void startWatching(const StoreLocation& location);
};

}  // namespace tw
