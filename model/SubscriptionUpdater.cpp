/*
 * Keeps local copies of subscribed calendars current. refresh starts a fetch for each source that
 * is due, finished records the answer through SubscriptionCache, and schedule sets one timer for
 * the earliest due time, which leads back to refresh. inFlight_ counts the running fetches, and
 * the done calls in waiting_ go out when none is left.
 */
#include "model/SubscriptionUpdater.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "services/HttpFetcher.h"

namespace tw {
namespace {

// The prefix must be given in upper case, since only the text is converted.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Seconds of an iCalendar duration ("PT1H", "P1D", "P1W"); 0 for anything else.
double durationSeconds(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+')) ++i;
  if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != 'P') return 0;
  ++i;
  double total = 0;
  // Tells the date part from the time part: "P1DT2H" gives 86400 + 7200 = 93600, while "P1M" gives
  // 0 because M counts only after the T, as minutes.
  bool time = false;
  while (i < text.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (c == 'T') {
      time = true;
      ++i;
      continue;
    }
    double number = 0;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number = number * 10 + (text[i] - '0');
      ++i;
      ++digits;
    }
    // A number without a unit, or a unit without a number, voids the whole duration: "PT1H30"
    // gives 0, not 3600.
    if (!digits || i >= text.size()) return 0;
    char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    if (unit == 'W' && !time)
      total += number * 604800;
    else if (unit == 'D' && !time)
      total += number * 86400;
    else if (unit == 'H' && time)
      total += number * 3600;
    else if (unit == 'M' && time)
      total += number * 60;
    else if (unit == 'S' && time)
      total += number;
    else
      return 0;
  }
  return total;
}

}  // namespace

SubscriptionUpdater::SubscriptionUpdater(HttpFetcher& fetcher, std::function<void()> changed)
    : fetcher_(fetcher), changed_(std::move(changed)) {}

SubscriptionUpdater::~SubscriptionUpdater() {
  NotificationCenter::Global().removeObserver(this);
  // A fetch may answer after this object is gone; its callback then finds the weak pointer expired
  // and does nothing.
  alive_.reset();
  if (timer_) timer_->invalidate();
}

double SubscriptionUpdater::feedRefreshSeconds(std::string_view body) {
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    start = end + 1;
    // The feed's own properties stand before its first component, so the search ends there and a
    // long feed is not read through.
    if (startsWithNoCase(line, "BEGIN:") && !startsWithNoCase(line, "BEGIN:VCALENDAR")) break;
    if (!startsWithNoCase(line, "REFRESH-INTERVAL") && !startsWithNoCase(line, "X-PUBLISHED-TTL"))
      continue;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // Parameters stand before the colon: "REFRESH-INTERVAL;VALUE=DURATION:P1D" leaves "P1D". The
    // loop below also strips the carriage return of a CRLF line end.
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
      value.remove_suffix(1);
    if (double seconds = durationSeconds(value); seconds > 0) return seconds;
  }
  return 0;
}

bool SubscriptionUpdater::isCalendar(std::string_view body) {
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front())))
    body.remove_prefix(1);
  return startsWithNoCase(body, "BEGIN:VCALENDAR");
}

double SubscriptionUpdater::dueAt(const SubscriptionCache::State& state) {
  // A noted failure comes first, so the retry counts from the last attempt and not from the last
  // good check.
  if (!state.lastError.empty()) return state.attemptedAt + kRetryAfterFailure;
  // Never checked: 0 lies in the past, so the source is due at once.
  if (state.checkedAt <= 0) return 0;
  // An interval of 900 is kept, while 300 or less, including the 0 of a feed that names none,
  // becomes 3600.
  double interval =
      state.refreshSeconds > kShortestRefresh ? state.refreshSeconds : kDefaultRefresh;
  return state.checkedAt + interval;
}

void SubscriptionUpdater::follow(DataModel& model) {
  setSources(model.location().sources);
  // The callback keeps a reference to the model, which must therefore live as long as this
  // observer.
  NotificationCenter::Global().addObserver(
      this, notifications::kDataChanged, [this, &model](const Notification&) {
        std::vector<CalendarSource> now;
        for (const CalendarSource& source : model.location().sources)
          if (source.kind == CalendarSource::Kind::Subscription) now.push_back(source);
        // setSources starts a refresh, so it runs only when the subscriptions themselves differ;
        // changes to other kinds of source do not count.
        if (now != sources_) setSources(now);
      });
}

void SubscriptionUpdater::setSources(const std::vector<CalendarSource>& sources) {
  sources_.clear();
  for (const CalendarSource& source : sources)
    if (source.kind == CalendarSource::Kind::Subscription) sources_.push_back(source);
  refresh(false, nullptr);
}

void SubscriptionUpdater::refresh(bool force, std::function<void()> done) {
  // Queued before any fetch starts. A done call given while earlier fetches run waits for those as
  // well.
  if (done) waiting_.push_back(std::move(done));
  double now = Clock::now();
  for (const CalendarSource& source : sources_) {
    // A source without a copy is fetched whatever its due time says.
    bool kept = FileSystem::exists(SubscriptionCache::copyPath(source));
    if (force || !kept || dueAt(SubscriptionCache::readState(source)) <= now) fetch(source);
  }
  if (inFlight_ == 0) {
    // Moved out first, since a call may itself call refresh and add to waiting_ while this loop
    // runs.
    auto calls = std::move(waiting_);
    waiting_.clear();
    for (auto& call : calls) call();
  }
  schedule();
}

void SubscriptionUpdater::schedule() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (sources_.empty()) return;
  double next = std::numeric_limits<double>::infinity();
  for (const CalendarSource& source : sources_)
    next = std::min(next, dueAt(SubscriptionCache::readState(source)));
  // Sources due in 200 and 3000 seconds give 200; one already overdue waits 1 second, so the timer
  // never fires in a tight loop.
  double delay = std::max(1.0, next - Clock::now());
  std::weak_ptr<bool> alive = alive_;
  timer_ = RunLoop::Global().scheduleTimer(delay, false, [this, alive] {
    if (alive.lock()) refresh(false, nullptr);
  });
}

void SubscriptionUpdater::fetch(const CalendarSource& source) {
  // One fetch at a time per address. The running one still serves the done calls, as they wait for
  // inFlight_ to reach 0.
  if (fetching_[source.path]) return;
  std::string address = CalendarSource::fetchAddress(source.path);
  if (address.empty()) return;
  HttpRequest request;
  request.url = address;
  // Plain http is allowed only when the address itself begins with it; "https:" does not match
  // because of the colon.
  request.allowsHttp = address.rfind("http:", 0) == 0;
  if (request.allowsHttp && !warnedHttp_[source.path]) {
    warnedHttp_[source.path] = true;
    NSLog("The subscription " + CalendarSource::redactedAddress(source.path) +
          " is read over http, without encryption");
  }
  request.timeoutSeconds = kTransferSeconds;
  request.connectTimeoutSeconds = kConnectSeconds;
  request.maxBytes = maxBytes_;
  request.caFile = caFile_;
  // Validators go out only with a copy in place; otherwise a "not modified" answer would leave
  // nothing to show.
  if (FileSystem::exists(SubscriptionCache::copyPath(source))) {
    SubscriptionCache::State state = SubscriptionCache::readState(source);
    request.ifNoneMatch = state.etag;
    request.ifModifiedSince = state.lastModified;
  }
  // Marked before the fetcher is called, so the books are right however soon the answer comes.
  fetching_[source.path] = true;
  ++inFlight_;
  std::weak_ptr<bool> alive = alive_;
  // The source is captured by value because setSources may replace sources_ meanwhile.
  fetcher_.fetch(request, [this, alive, source](HttpResponse response) {
    if (alive.lock()) finished(source, std::move(response));
  });
}

void SubscriptionUpdater::finished(const CalendarSource& source, HttpResponse response) {
  fetching_[source.path] = false;
  --inFlight_;
  SubscriptionCache::State state = SubscriptionCache::readState(source);
  // Kept to find out below whether this answer changes what the state tells.
  const std::string previousError = state.lastError;
  double now = Clock::now();
  state.attemptedAt = now;
  bool changed = false;
  std::string error;
  if (response.ok && response.notModified) {
    // The copy is confirmed, so the next interval counts from now; fetchedAt and the feed's
    // refresh interval stay as they were.
    state.checkedAt = now;
    state.lastError.clear();
  } else if (response.ok && !isCalendar(response.body)) {
    auto first = response.body.find_first_not_of(" \t\r\n");
    error = first != std::string::npos && response.body[first] == '<'
                ? "the answer is a web page, not a calendar"
                : "the answer is not a calendar";
  } else if (response.ok) {
    // The new validators are taken only once the copy is written. Otherwise the next request could
    // be answered "not modified" for a text that was never kept.
    if (SubscriptionCache::writeCopy(source, response.body)) {
      state.etag = response.etag;
      state.lastModified = response.lastModified;
      state.fetchedAt = now;
      state.checkedAt = now;
      state.refreshSeconds = feedRefreshSeconds(response.body);
      state.lastError.clear();
      changed = true;
    } else {
      error = "its copy cannot be written in " + SubscriptionCache::folder();
    }
  } else {
    error = response.error.empty() ? "it could not be fetched" : response.error;
  }
  // The failure is told by the source's report (the commands' line, the application's log).
  if (!error.empty()) state.lastError = error;
  // A recovery counts as a change even when the feed is unmodified; the same failure repeated does
  // not.
  if (state.lastError != previousError) changed = true;
  // Written before schedule, which reads the state back to work out the next due time.
  SubscriptionCache::writeState(source, state);
  if (inFlight_ == 0) {
    auto calls = std::move(waiting_);
    waiting_.clear();
    for (auto& call : calls) call();
  }
  schedule();
  if (changed && changed_) changed_();
}

}  // namespace tw
