#include "backends/glib/GlibRunLoop.h"

#include <glib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <list>
#include <utility>

#include "base/Clock.h"

namespace tw {
namespace {

// Like NSTimer, an interval that is not positive becomes a tenth of a millisecond.
constexpr double kMinimumInterval = 0.0001;
// The longest single GLib timeout; a later date is reached by re-arming on the way.
constexpr double kLongestWaitMs = 24.0 * 3600.0 * 1000.0;
// A timer woken at most this much before its date is re-armed for the rest, a few times; one
// woken earlier still runs on a clock that is held or was set back, and fires.
constexpr double kEarlyWindowSeconds = 0.05;
constexpr int kMostEarlyRearms = 3;

// The loop serves the process's main thread (the one GTK runs on), whichever thread made it.
bool isProcessMainThread() {
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

double sanitisedInterval(double interval) {
  return std::isnan(interval) || interval <= 0 ? kMinimumInterval : interval;
}

// Milliseconds from now until the date, rounded up so a timer never fires before it; capped.
unsigned delayMilliseconds(double date, bool& capped) {
  double ms = std::ceil((date - Clock::now()) * 1000.0);
  capped = false;
  if (std::isnan(ms) || ms < 0) return 0;
  if (ms > kLongestWaitMs) {
    capped = true;
    return static_cast<unsigned>(kLongestWaitMs);
  }
  return static_cast<unsigned>(ms);
}

}  // namespace

struct GlibRunLoop::TimerState {
  GlibRunLoop* loop = nullptr;
  GSource* source = nullptr;
  double fireDate = 0;
  double interval = 0;
  bool repeats = false;
  bool valid = true;
  bool capped = false;
  int earlyRearms = 0;
  std::function<void()> action;

  void invalidate();
  void moveTo(const std::shared_ptr<TimerState>& self, double date);
};

struct GlibRunLoop::DelayedCall {
  GlibRunLoop* loop = nullptr;
  std::uint64_t id = 0;
  const void* target = nullptr;
  std::string selector;
  std::function<void()> action;
  GSource* source = nullptr;
};

// The hand-offs from other threads, their waiters and the loop being run; all under mutex.
struct GlibRunLoop::HandOffs {
  struct Call {
    std::function<void()> action;
    std::shared_ptr<HandOffs> owner;
    GSource* source = nullptr;
    bool done = false;
    bool abandoned = false;
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Call>> pending;
  GMainLoop* running = nullptr;
  bool stopping = false;

  // Releases every waiter of a call that has not run and drops those calls. Under mutex.
  void abandonAll() {
    for (auto& call : pending) {
      call->abandoned = true;
      if (call->source) g_source_destroy(call->source);
    }
    pending.clear();
    changed.notify_all();
  }

  static gboolean dispatch(gpointer data) {
    auto call = *static_cast<std::shared_ptr<Call>*>(data);
    HandOffs& self = *call->owner;
    std::function<void()> action;
    {
      std::lock_guard lock(self.mutex);
      if (call->abandoned) return G_SOURCE_REMOVE;
      self.pending.remove(call);
      action = std::move(call->action);
    }
    if (action) action();
    {
      std::lock_guard lock(self.mutex);
      call->done = true;
      self.changed.notify_all();
    }
    return G_SOURCE_REMOVE;
  }

  static void release(gpointer data) { delete static_cast<std::shared_ptr<Call>*>(data); }
};

namespace {

class GlibTimer : public Timer {
 public:
  explicit GlibTimer(std::shared_ptr<GlibRunLoop::TimerState> state) : state_(std::move(state)) {}
  void invalidate() override { state_->invalidate(); }
  bool isValid() const override { return state_->valid && state_->loop; }
  double fireDate() const override { return state_->fireDate; }
  void setFireDate(double date) override { state_->moveTo(state_, date); }

 private:
  std::shared_ptr<GlibRunLoop::TimerState> state_;
};

}  // namespace

GlibRunLoop::GlibRunLoop()
    : context_(g_main_context_default()), handOffs_(std::make_shared<HandOffs>()) {
  g_main_context_ref(context_);
}

GlibRunLoop::~GlibRunLoop() {
  for (TimerState* timer : std::set<TimerState*>(timers_)) {
    disarm(*timer);
    timer->valid = false;
    timer->loop = nullptr;
  }
  timers_.clear();
  for (auto& [id, call] : delayedCalls_) {
    g_source_destroy(call->source);
    g_source_unref(call->source);
  }
  delayedCalls_.clear();
  {
    std::lock_guard lock(handOffs_->mutex);
    handOffs_->stopping = true;
    handOffs_->abandonAll();
  }
  g_main_context_unref(context_);
}

// Timers ------------------------------------------------------------------------------------

void GlibRunLoop::disarm(TimerState& timer) {
  if (!timer.source) return;
  g_source_destroy(timer.source);
  g_source_unref(timer.source);
  timer.source = nullptr;
}

void GlibRunLoop::arm(const std::shared_ptr<TimerState>& timer) {
  disarm(*timer);
  GSource* source = g_timeout_source_new(delayMilliseconds(timer->fireDate, timer->capped));
  g_source_set_callback(
      source, &GlibRunLoop::timerFired, new std::shared_ptr<TimerState>(timer),
      [](gpointer data) { delete static_cast<std::shared_ptr<TimerState>*>(data); });
  g_source_attach(source, context_);
  timer->source = source;
}

int GlibRunLoop::timerFired(void* data) {
  std::shared_ptr<TimerState> timer = *static_cast<std::shared_ptr<TimerState>*>(data);
  GlibRunLoop* loop = timer->loop;
  if (!timer->valid || !loop) return G_SOURCE_REMOVE;

  double early = timer->fireDate - Clock::now();
  if (timer->capped ||
      (early > 0 && early <= kEarlyWindowSeconds && timer->earlyRearms < kMostEarlyRearms)) {
    if (!timer->capped) ++timer->earlyRearms;
    loop->arm(timer);  // destroys this source; `timer` keeps the state alive
    return G_SOURCE_REMOVE;
  }
  timer->earlyRearms = 0;

  std::function<void()> action = timer->action;
  if (timer->repeats) {
    // The next date keeps the timer's phase; firings missed while the loop was busy are
    // skipped, as NSTimer does.
    double now = Clock::now();
    double next = timer->fireDate + timer->interval;
    if (next <= now) next += timer->interval * (std::floor((now - next) / timer->interval) + 1);
    timer->fireDate = next;
    loop->arm(timer);
  } else {
    timer->valid = false;
    loop->disarm(*timer);
    loop->timers_.erase(timer.get());
    timer->action = nullptr;
  }
  if (action) action();
  return G_SOURCE_REMOVE;
}

void GlibRunLoop::TimerState::invalidate() {
  if (!valid) return;
  valid = false;
  if (loop) {
    loop->disarm(*this);
    loop->timers_.erase(this);
    loop = nullptr;
  }
  action = nullptr;
}

void GlibRunLoop::TimerState::moveTo(const std::shared_ptr<TimerState>& self, double date) {
  if (!valid || !loop || std::isnan(date)) return;
  fireDate = date;
  earlyRearms = 0;
  loop->arm(self);
}

std::shared_ptr<Timer> GlibRunLoop::scheduleTimer(double interval, bool repeats,
                                                  std::function<void()> action) {
  auto timer = std::make_shared<TimerState>();
  timer->loop = this;
  timer->interval = sanitisedInterval(interval);
  timer->repeats = repeats;
  timer->fireDate = Clock::now() + timer->interval;
  timer->action = std::move(action);
  timers_.insert(timer.get());
  arm(timer);
  return std::make_shared<GlibTimer>(timer);
}

// Delayed calls -----------------------------------------------------------------------------

int GlibRunLoop::delayedCallFired(void* data) {
  auto* call = static_cast<DelayedCall*>(data);
  GlibRunLoop* loop = call->loop;
  auto node = loop->delayedCalls_.extract(call->id);
  if (node.empty()) return G_SOURCE_REMOVE;
  std::unique_ptr<DelayedCall> owned = std::move(node.mapped());
  g_source_unref(owned->source);  // the context holds its own reference until we return
  owned->source = nullptr;
  if (owned->action) owned->action();
  return G_SOURCE_REMOVE;
}

void GlibRunLoop::performAfterDelay(const void* target, Selector selector, double delay,
                                    std::function<void()> action) {
  auto call = std::make_unique<DelayedCall>();
  call->loop = this;
  call->id = ++nextCallId_;
  call->target = target;
  call->selector = std::string(selector);
  call->action = std::move(action);
  double ms = std::isnan(delay) || delay < 0 ? 0 : std::ceil(delay * 1000.0);
  // A delay beyond GLib's longest timeout (49 days) is served at that limit.
  call->source = g_timeout_source_new(ms >= G_MAXUINT ? G_MAXUINT : static_cast<guint>(ms));
  g_source_set_callback(call->source, &GlibRunLoop::delayedCallFired, call.get(), nullptr);
  g_source_attach(call->source, context_);
  delayedCalls_.emplace(call->id, std::move(call));
}

void GlibRunLoop::cancelPerform(const void* target, Selector selector) {
  for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
    if (it->second->target == target && it->second->selector == selector) {
      g_source_destroy(it->second->source);
      g_source_unref(it->second->source);
      it = delayedCalls_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlibRunLoop::cancelPerform(const void* target) {
  for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
    if (it->second->target == target) {
      g_source_destroy(it->second->source);
      g_source_unref(it->second->source);
      it = delayedCalls_.erase(it);
    } else {
      ++it;
    }
  }
}

// Hand-off and the loop itself -------------------------------------------------------------

bool GlibRunLoop::performOnMainThread(std::function<void()> action, bool waitUntilDone) {
  if (!action) return true;
  bool onMainThread = isProcessMainThread();
  if (onMainThread && waitUntilDone) {
    action();
    return true;
  }
  auto call = std::make_shared<HandOffs::Call>();
  call->action = std::move(action);
  call->owner = handOffs_;
  std::unique_lock lock(handOffs_->mutex);
  if (handOffs_->stopping) return false;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &HandOffs::dispatch, new std::shared_ptr<HandOffs::Call>(call),
                        &HandOffs::release);
  call->source = source;
  handOffs_->pending.push_back(call);
  g_source_attach(source, context_);
  g_source_unref(source);  // the context owns it now; `call->source` is valid while pending
  if (onMainThread || !waitUntilDone) return true;
  handOffs_->changed.wait(lock, [&] { return call->done || call->abandoned; });
  return call->done;
}

void GlibRunLoop::run() {
  GMainLoop* loop = g_main_loop_new(context_, FALSE);
  {
    std::lock_guard lock(handOffs_->mutex);
    handOffs_->stopping = false;
    handOffs_->running = loop;
  }
  g_main_loop_run(loop);
  {
    std::lock_guard lock(handOffs_->mutex);
    if (handOffs_->running == loop) handOffs_->running = nullptr;
  }
  g_main_loop_unref(loop);
}

void GlibRunLoop::quit() {
  std::lock_guard lock(handOffs_->mutex);
  handOffs_->stopping = true;
  handOffs_->abandonAll();
  if (handOffs_->running) g_main_loop_quit(handOffs_->running);
}

void GlibRunLoop::installForProcess() {
  RunLoop::setProgramLoop([]() -> RunLoop& {
    // Made on first use, so that a command that schedules nothing never makes it; never
    // destroyed, since timers and the file watcher's thread may reach it until the process ends.
    static GlibRunLoop* loop = new GlibRunLoop;
    return *loop;
  });
}

}  // namespace tw
