/*
 * Turns planned alarms into desktop notifications, driven by one queued callout. Planning fills
 * planned_ with unfired reminders up to plannedUntil_; fireDueReminders takes the due ones out,
 * claims them in the fired store, shows them and has arm queue the next call. planGeneration_
 * tells a late plan from the current one, and alive_ lets callbacks that outlive the scheduler do
 * nothing. Once a notification fails, offForSession_ stops planning, arming and firing for the
 * life of the object. A plan runner has to be set before start, which makes the first plan.
 */
#include "reminders/ReminderScheduler.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/CalendarDate.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/TimeZone.h"
#include "model/CalloutQueue.h"
#include "model/Notifications.h"
#include "reminders/FiredAlarmStore.h"
#include "reminders/ReminderNotice.h"
#include "reminders/ReminderPlanner.h"
#include "services/DesktopNotifier.h"
#include "services/ScriptRunner.h"

namespace tw {
namespace {

// The most notifications remembered for their actions.
constexpr std::size_t kMostShown = 200;

}  // namespace

ReminderScheduler::ReminderScheduler(Services services) : services_(std::move(services)) {}

// The handler, the observers and the queued callout all refer to this object, so they are taken
// away here. Answers to notifications and finished plans can still come later; they hold a
// weak_ptr to alive_, whose lock fails once the members are gone.
ReminderScheduler::~ReminderScheduler() {
  *alive_ = false;
  services_.notifier.setActionHandler(nullptr);
  NotificationCenter::Global().removeObserver(this);
  CalloutQueue::Global().removeCalloutForObject(this);
}

void ReminderScheduler::start() {
  NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                           [this](const Notification&) { replan(); });
  NotificationCenter::Global().addObserver(this, notifications::kRemindersChanged,
                                           [this](const Notification&) { replan(); });
  std::weak_ptr<bool> alive = alive_;
  services_.notifier.setActionHandler([this, alive](std::uint32_t id, const std::string& action) {
    if (alive.lock()) actionInvoked(id, action);
  });
  replan();
}

void ReminderScheduler::performCallout(Selector selector, void*) {
  if (selector == kFireDueReminders) fireDueReminders();
}

void ReminderScheduler::plan(double now) {
  // Outdates any plan still being made elsewhere, so that its late result cannot replace this one.
  ++planGeneration_;
  planPending_ = false;
  planned_.clear();
  // Set even when there are no calendars: with an old end, arm would wait zero seconds and
  // fireDueReminders would plan again on each call.
  plannedUntil_ = now + kPlanAhead;
  std::vector<std::unique_ptr<Calendar>>* calendars =
      services_.calendars ? services_.calendars() : nullptr;
  if (!calendars) return;
  adopt(ReminderPlanner::plan(*calendars, now - kCatchUpLimit, plannedUntil_), plannedUntil_);
}

void ReminderScheduler::planElsewhere(double now) {
  const std::uint64_t generation = ++planGeneration_;
  const double until = now + kPlanAhead;
  std::vector<std::unique_ptr<Calendar>>* calendars =
      services_.calendars ? services_.calendars() : nullptr;
  if (!calendars) {
    planPending_ = false;
    planned_.clear();
    plannedUntil_ = until;
    fireDueReminders();
    return;
  }
  planPending_ = true;
  // The settings and the lists of components are taken here; the walks run elsewhere, on copies.
  auto sources = std::make_shared<std::vector<ReminderPlanner::Source>>(
      ReminderPlanner::sources(*calendars, true));
  const double from = now - kCatchUpLimit;
  std::weak_ptr<bool> alive = alive_;
  planElsewhere_(
      [sources, from, until] { return ReminderPlanner::planFromCopies(*sources, from, until); },
      [this, alive, generation, until](std::vector<Reminder> reminders) {
        // If two replans come close together, as generations 7 and 8, the result of 7 is dropped
        // here and planPending_ stays true until 8 arrives.
        if (!alive.lock() || generation != planGeneration_) return;
        planPending_ = false;
        if (offForSession_ || (services_.enabled && !services_.enabled())) return;
        adopt(std::move(reminders), until);
        fireDueReminders();
      });
}

void ReminderScheduler::adopt(std::vector<Reminder> reminders, double until) {
  planned_.clear();
  plannedUntil_ = until;
  services_.fired.refresh();
  // The order of the plan is kept and must be by fire time: arm takes the front as the next to
  // fire, and fireDueReminders ends the due ones at the first later one.
  for (Reminder& reminder : reminders)
    if (!services_.fired.hasFired(reminder.key())) planned_.push_back(std::move(reminder));
}

void ReminderScheduler::replan() {
  CalloutQueue::Global().removeCalloutForObject(this, kFireDueReminders);
  if (offForSession_ || (services_.enabled && !services_.enabled())) {
    ++planGeneration_;
    planPending_ = false;
    planned_.clear();
    return;
  }
  if (planElsewhere_) {
    planElsewhere(Clock::now());
    return;
  }
  plan(Clock::now());
  fireDueReminders();
}

void ReminderScheduler::arm(double now) {
  CalloutQueue::Global().removeCalloutForObject(this, kFireDueReminders);
  if (offForSession_) return;
  double next = plannedUntil_;
  if (!planned_.empty()) next = std::min(next, planned_.front().fireTime);
  if (auto snooze = services_.fired.nextSnoozeDue()) next = std::min(next, *snooze);
  // Rounded up so that the callout does not come before the reminder is due: 0.3 seconds left
  // waits 1. An overdue one waits 0, and the cap of 2.0e9 keeps the cast within the range of int.
  const double wait = std::ceil(std::max(0.0, next - now));
  CalloutQueue::Global().addTargetSeconds(static_cast<int>(std::min(wait, 2.0e9)), this,
                                          kFireDueReminders);
}

void ReminderScheduler::fireDueReminders() {
  if (offForSession_ || (services_.enabled && !services_.enabled())) {
    CalloutQueue::Global().removeCalloutForObject(this, kFireDueReminders);
    return;
  }
  double now = Clock::now();
  if (now >= plannedUntil_) {
    if (planElsewhere_) {
      // The next day's plan: this call comes again when it arrives.
      CalloutQueue::Global().removeCalloutForObject(this, kFireDueReminders);
      if (!planPending_) planElsewhere(now);
      return;
    }
    plan(now);
  }
  // Everything at or before now leaves the plan: what is too old is dropped unseen.
  std::vector<Reminder> due;
  auto firstLater = std::find_if(planned_.begin(), planned_.end(),
                                 [now](const Reminder& r) { return r.fireTime > now; });
  // At 50000 a reminder of 6800 is still shown and one of 6799 is dropped, the limit being 43200
  // seconds.
  for (auto it = planned_.begin(); it != firstLater; ++it)
    if (it->fireTime >= now - kCatchUpLimit) due.push_back(std::move(*it));
  planned_.erase(planned_.begin(), firstLater);

  std::vector<Reminder> claimed = due.empty() ? due : services_.fired.claim(due, now);
  std::vector<Reminder> snoozed = services_.fired.takeDueSnoozes(now);
  if (!claimed.empty() || !snoozed.empty()) show(claimed, snoozed, now);
  // Comes after show: if a notification has failed by now, arm sees offForSession_ and queues
  // nothing.
  arm(now);
}

void ReminderScheduler::show(std::vector<Reminder> claimed, std::vector<Reminder> snoozed,
                             double now) {
  // One notification per occurrence: of its reminders due, the latest (whose relative text is
  // the nearest), a snooze giving way to an alarm of its own.
  std::vector<Reminder> shown;
  std::map<std::string, std::size_t> byOccurrence;
  // With alarms for 10 and 5 minutes before an event both due, the second replaces the first. On
  // equal times the one added later wins, which is why the snoozed go in first.
  auto add = [&](const Reminder& reminder) {
    auto [at, added] = byOccurrence.try_emplace(reminder.occurrenceKey(), shown.size());
    if (added)
      shown.push_back(reminder);
    else if (reminder.fireTime >= shown[at->second].fireTime)
      shown[at->second] = reminder;
  };
  for (const Reminder& reminder : snoozed) add(reminder);
  for (const Reminder& reminder : claimed) add(reminder);

  std::weak_ptr<bool> alive = alive_;
  // The callback keeps copies of the whole batch, since it may run after show has returned, and
  // one refused notification gives the whole batch back.
  auto answer = [this, alive, claimed, snoozed](std::optional<Reminder> reminder) {
    return [this, alive, claimed, snoozed, reminder](std::optional<std::uint32_t> id) {
      if (!alive.lock()) return;
      if (!id) {
        failed(claimed, snoozed);
        return;
      }
      // The list of several has no single reminder to act on, so its id is not remembered and its
      // actions find nothing.
      if (!reminder) return;
      if (shown_.size() >= kMostShown) shown_.erase(shown_.begin());
      shown_[*id] = *reminder;
    };
  };
  if (shown.size() > kMostSeparateNotifications) {
    services_.notifier.notify(ReminderNotice::several(shown, now), answer(std::nullopt));
    return;
  }
  for (const Reminder& reminder : shown)
    services_.notifier.notify(ReminderNotice::single(reminder, now), answer(reminder));
}

void ReminderScheduler::failed(const std::vector<Reminder>& claimed,
                               const std::vector<Reminder>& snoozed) {
  // Each notification of a batch may report failure; only the first report is acted on.
  if (offForSession_) return;
  offForSession_ = true;
  NSLog(
      "Reminders: the desktop's notification service (org.freedesktop.Notifications) is "
      "missing or refused a notification; reminders are off until Tidewell starts again.");
  CalloutQueue::Global().removeCalloutForObject(this, kFireDueReminders);
  // Not shown, so not fired: the next start shows them (within the catch-up limit).
  services_.fired.release(claimed);
  for (const Reminder& reminder : snoozed) services_.fired.snooze(reminder, Clock::now());
  planned_.clear();
}

void ReminderScheduler::actionInvoked(std::uint32_t id, const std::string& action) {
  auto found = shown_.find(id);
  if (found == shown_.end()) return;
  // Copied because the erase below ends the map entry that found points to.
  Reminder reminder = found->second;
  if (action == ReminderNotice::kSnoozeAction) {
    shown_.erase(found);
    if (offForSession_) return;
    const double now = Clock::now();
    // Counted from the press, not from the alarm: pressed at 10:07, it is due again at 10:12.
    services_.fired.snooze(reminder, now + kSnoozeSeconds);
    arm(now);
    return;
  }
  if (action == ReminderNotice::kOpenAction || action == "default") {
    // As a double click on the occurrence does.
    if (!services_.runner) return;
    ScriptRequest request;
    request.calendarKey = reminder.calendarKey;
    request.uid = reminder.uid;
    request.kind = reminder.todo ? "todo" : "event";
    if (reminder.recurring)
      request.date = CalendarDate(reminder.occurrenceStart, TimeZone::defaultZone()).iso8601();
    services_.runner->runScript(request);
  }
}

}  // namespace tw
