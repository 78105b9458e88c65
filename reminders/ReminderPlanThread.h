// ReminderPlanThread: makes the reminder scheduler's plans on a thread of its own.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "reminders/ReminderScheduler.h"

namespace tw {

// One thread, started with the first plan, runs the plans one after the other at the lower
// priority of background work and hands each result to the main loop (RunLoop::Global()). A plan
// asked for while another runs waits; a newer one replaces it there unrun, since only the newest
// plan matters. The destructor waits for the plan under way and drops a waiting one.
class ReminderPlanThread {
 public:
  ReminderPlanThread() = default;
  ~ReminderPlanThread();
  ReminderPlanThread(const ReminderPlanThread&) = delete;
  ReminderPlanThread& operator=(const ReminderPlanThread&) = delete;

  void run(ReminderScheduler::PlanWork work, ReminderScheduler::PlanDone done);
  // run, as the scheduler's planElsewhere (the thread outlives the scheduler).
  ReminderScheduler::PlanRunner runner();

 private:
  struct Job {
    ReminderScheduler::PlanWork work;
    ReminderScheduler::PlanDone done;
  };
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tw
