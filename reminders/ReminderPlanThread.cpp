/*
 * Moves planning work off the calling thread through a slot that holds one job. run fills waiting_
 * and loop empties it, both under mutex_, which also guards stopping_. The work and its done
 * callback run with the mutex free, and a replaced job's callback is never called.
 */
#include "reminders/ReminderPlanThread.h"

#include <memory>
#include <system_error>
#include <utility>

#include "base/RunLoop.h"
#include "base/WorkerPool.h"

namespace tw {

ReminderPlanThread::~ReminderPlanThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.reset();
  }
  wake_.notify_all();
  // The join comes after the lock is released, since loop needs the mutex to see stopping_.
  if (thread_.joinable()) thread_.join();
}

ReminderScheduler::PlanRunner ReminderPlanThread::runner() {
  return [this](ReminderScheduler::PlanWork work, ReminderScheduler::PlanDone done) {
    run(std::move(work), std::move(done));
  };
}

void ReminderPlanThread::run(ReminderScheduler::PlanWork work, ReminderScheduler::PlanDone done) {
  std::optional<Job> here;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    waiting_ = Job{std::move(work), std::move(done)};
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { loop(); });
      } catch (const std::system_error&) {
        // Taken out of the slot here but run after unlocking: done may call run again, and the
        // mutex is not recursive.
        here = std::move(waiting_);
        waiting_.reset();
      }
    }
  }
  if (here) {
    // No thread to be had: the plan is made here.
    here->done(here->work());
    return;
  }
  wake_.notify_one();
}

void ReminderPlanThread::loop() {
  WorkerPool::yieldToForeground();
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The predicate also catches a job stored before this wait began.
      wake_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
      if (stopping_) return;
      job = std::move(*waiting_);
      waiting_.reset();
    }
    auto reminders = std::make_shared<std::vector<Reminder>>(job.work());
    RunLoop::Global().performOnMainThread(
        [done = std::move(job.done), reminders] { done(std::move(*reminders)); }, false);
  }
}

}  // namespace tw
