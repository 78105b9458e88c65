// SubscriptionUpdater: fetches the subscriptions of a store location off the main loop and keeps
// their last good copies current.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/CalendarSource.h"
#include "calendar/SubscriptionCache.h"

namespace tw {

class DataModel;
class HttpFetcher;
class Timer;

// Each subscription is fetched with the validators of its kept copy (an unchanged feed costs one
// small request and no parse), within 10 s to connect and 60 s in all, at most 50 MB. A good
// answer that is a calendar replaces the copy atomically; a failure keeps the copy and notes why.
// A feed is fetched again after an hour, or after its own REFRESH-INTERVAL or X-PUBLISHED-TTL
// when that is longer than 5 minutes; a failed fetch is tried again after 5 minutes. The address
// is never logged whole. Main loop only.
class SubscriptionUpdater {
 public:
  static constexpr double kDefaultRefresh = 3600;
  static constexpr double kShortestRefresh = 300;
  static constexpr double kRetryAfterFailure = 300;
  static constexpr double kConnectSeconds = 10;
  static constexpr double kTransferSeconds = 60;
  static constexpr std::size_t kMaxBytes = 50u << 20;

  // changed runs after a fetch that changed a copy or what its state tells (not after a 304 that
  // changed nothing).
  SubscriptionUpdater(HttpFetcher& fetcher, std::function<void()> changed);
  ~SubscriptionUpdater();
  SubscriptionUpdater(const SubscriptionUpdater&) = delete;
  SubscriptionUpdater& operator=(const SubscriptionUpdater&) = delete;

  // Certificates to trust instead of the system's (tests).
  void setCaFile(std::string caFile) { caFile_ = std::move(caFile); }
  // The largest answer taken (kMaxBytes unless set).
  void setMaxBytes(std::size_t bytes) { maxBytes_ = bytes; }
  // The subscriptions among the sources, kept current from now on (each fetched when due).
  void setSources(const std::vector<CalendarSource>& sources);
  // Keeps to the model's subscriptions: those of its location now and after every re-read (the
  // preferences window may have changed the sources).
  void follow(DataModel& model);
  // Fetches every subscription that is due (all of them with force), then calls done once.
  void refresh(bool force, std::function<void()> done);
  // Whether fetches are under way.
  bool busy() const { return inFlight_ > 0; }

  // The refresh interval a feed asks for (REFRESH-INTERVAL or X-PUBLISHED-TTL), in seconds; 0
  // when it names none.
  static double feedRefreshSeconds(std::string_view body);
  // Whether the body is an iCalendar text (BEGIN:VCALENDAR first, after a byte-order mark and
  // white space).
  static bool isCalendar(std::string_view body);
  // When the source is next due (seconds since 1970).
  static double dueAt(const SubscriptionCache::State& state);

 private:
  void fetch(const CalendarSource& source);
  void finished(const CalendarSource& source, struct HttpResponse response);
  void schedule();

  HttpFetcher& fetcher_;
  std::function<void()> changed_;
  std::string caFile_;
  std::size_t maxBytes_ = kMaxBytes;
  std::vector<CalendarSource> sources_;
  std::map<std::string, bool> fetching_;  // by address
  std::map<std::string, bool> warnedHttp_;
  int inFlight_ = 0;
  std::vector<std::function<void()>> waiting_;  // refresh's done calls
  std::shared_ptr<Timer> timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
