// ReminderScheduler: fires the calendars' alarms as desktop notifications, on the callout queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "model/CalloutTarget.h"
#include "reminders/Reminder.h"

namespace tw {

class Calendar;
class DesktopNotifier;
class FiredAlarmStore;
class ScriptRunner;

// Plans the reminders of the next day (ReminderPlanner) and keeps one call-out on the callout
// queue, for the next one due (or a snooze, or the end of the planned day); nothing is polled.
// When it fires, every reminder due (none older than 12 hours: after a suspend, a late start or
// a jump of the clock the ones missed fire then) is claimed in the fired store, so that each
// fires once however often Tidewell restarts or re-reads and whatever another Tidewell does;
// each occurrence gives at most one notification, and more than five at once give one that
// lists them. "Open" runs the calendar command as a double click does; "Snooze" shows the
// reminder again five minutes later, remembered across restarts. A notification service that
// is missing or refuses turns reminders off for the session (one log line) and the reminders
// it took are released, so that they are not lost for the next start. Main thread only.
class ReminderScheduler : public CalloutTarget {
 public:
  static constexpr Selector kFireDueReminders = "fireDueReminders";
  // No alarm older than this fires late.
  static constexpr double kCatchUpLimit = 12 * 3600;
  static constexpr double kPlanAhead = 24 * 3600;
  static constexpr double kSnoozeSeconds = 5 * 60;
  // More reminders at once than this give one notification listing them.
  static constexpr std::size_t kMostSeparateNotifications = 5;

  // A plan's work, which may run on another thread, and what takes its result on the main thread.
  using PlanWork = std::function<std::vector<Reminder>()>;
  using PlanDone = std::function<void(std::vector<Reminder>)>;
  // Runs the work off the main thread and later hands its result to done on the main thread (or
  // never, when a newer plan replaced it before it ran).
  using PlanRunner = std::function<void(PlanWork work, PlanDone done)>;

  struct Services {
    DesktopNotifier& notifier;
    FiredAlarmStore& fired;
    // The calendars as last read (none: nothing read yet).
    std::function<std::vector<std::unique_ptr<Calendar>>*()> calendars;
    // "Show reminders".
    std::function<bool()> enabled;
    ScriptRunner* runner = nullptr;  // none: "Open" does nothing
  };

  explicit ReminderScheduler(Services services);
  ~ReminderScheduler() override;
  ReminderScheduler(const ReminderScheduler&) = delete;
  ReminderScheduler& operator=(const ReminderScheduler&) = delete;

  // Where plans are made (before start). None, the default: on the main thread, at once. With
  // one, the calendars' settings and components are taken on the main thread and walked (as
  // copies) by the runner, and the finished plan replaces the one in use when it arrives, unless
  // a newer one was asked for meanwhile. Until then the plan in use stays (what it fires is
  // claimed as ever, so nothing fires twice).
  void setPlanRunner(PlanRunner runner) { planElsewhere_ = std::move(runner); }

  // Observes re-reads ("DataChanged") and reminder settings ("RemindersChanged"), plans and
  // fires what is due.
  void start();
  // Plans afresh from the calendars (after a re-read, a change of settings, a jump of the clock)
  // and fires what is due.
  void replan();
  // The call-out: fires what is due and arms the next.
  void fireDueReminders();
  // A chosen action of a notification shown.
  void actionInvoked(std::uint32_t id, const std::string& action);

  // The reminders planned and not yet fired, in time order.
  const std::vector<Reminder>& planned() const { return planned_; }
  // Whether reminders are off for the session (the notification service failed).
  bool offForSession() const { return offForSession_; }
  // Whether a plan made elsewhere is awaited.
  bool planPending() const { return planPending_; }

  void performCallout(Selector selector, void* userInfo) override;

 private:
  void plan(double now);
  // Asks planElsewhere for the plan from now; adopt takes it on the main thread.
  void planElsewhere(double now);
  void adopt(std::vector<Reminder> reminders, double until);
  void arm(double now);
  void show(std::vector<Reminder> reminders, std::vector<Reminder> snoozed, double now);
  void failed(const std::vector<Reminder>& claimed, const std::vector<Reminder>& snoozed);

  Services services_;
  PlanRunner planElsewhere_;
  std::vector<Reminder> planned_;
  double plannedUntil_ = 0;
  bool offForSession_ = false;
  // Counts the plans asked for: a plan made elsewhere is taken only if none was asked after it.
  std::uint64_t planGeneration_ = 0;
  bool planPending_ = false;
  std::map<std::uint32_t, Reminder> shown_;  // notification id -> its reminder
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
