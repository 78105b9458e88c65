// Plans made off the main thread: the same reminders as the plan made at once, the walks of the
// calendars left untouched, and only the newest plan taking effect.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <tuple>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "reminders/ReminderPlanThread.h"
#include "reminders/ReminderPlanner.h"
#include "tests/reminders/ReminderTestSupport.h"

namespace tw::test {
namespace {

constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;

using Compared = std::tuple<std::string, std::string, std::string, std::string, double, double,
                            bool, bool, bool, bool, bool>;

std::vector<Compared> compared(const std::vector<Reminder>& reminders) {
  std::vector<Compared> out;
  for (const Reminder& r : reminders)
    out.emplace_back(r.key(), r.calendarName, r.summary, r.location, r.occurrenceEnd, r.fireTime,
                     r.allDay, r.todo, r.recurring, r.atStart, r.byDefault);
  return out;
}

// Holds the plans asked for until the test runs them, in the order it chooses (with runAtOnce,
// runs each as it is asked for).
struct QueuedRunner {
  bool runAtOnce = false;
  struct Job {
    ReminderScheduler::PlanWork work;
    ReminderScheduler::PlanDone done;
  };
  ReminderScheduler::PlanRunner runner() {
    return [this](ReminderScheduler::PlanWork work, ReminderScheduler::PlanDone done) {
      if (runAtOnce) {
        done(work());
        return;
      }
      jobs.push_back({std::move(work), std::move(done)});
    };
  }
  void runAt(std::size_t index) {
    Job job = std::move(jobs.at(index));
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
    job.done(job.work());
  }
  std::deque<Job> jobs;
};

// Stores with what makes a walk differ: series with overrides (moved, with their own alarms and
// without), THISANDFUTURE, listed dates, a yearly day of the month, absolute triggers, repeats,
// todos, default reminders, a calendar with its alarms off.
struct StoreCase {
  const char* name;
  std::function<void(ReminderFixture&)> setUp;
};

const StoreCase kStores[] = {
    {"SeriesWithOverrides",
     [](ReminderFixture& f) {
       f.calendar("a", event("Daily", 2 * kHour,
                             "RRULE:FREQ=DAILY;COUNT=40\r\n" + alarm("TRIGGER:-PT10M\r\n")) +
                           "BEGIN:VEVENT\r\nUID:Daily\r\nSUMMARY:Moved\r\nLOCATION:Room 2\r\n" +
                           at("RECURRENCE-ID", 26 * kHour) + at("DTSTART", 27 * kHour) +
                           at("DTEND", 28 * kHour) + alarm("TRIGGER:-PT1H\r\n") + "END:VEVENT\r\n" +
                           "BEGIN:VEVENT\r\nUID:Daily\r\nSUMMARY:Plain\r\n" +
                           at("RECURRENCE-ID", 50 * kHour) + at("DTSTART", 51 * kHour) +
                           at("DTEND", 52 * kHour) + "END:VEVENT\r\n");
     }},
    {"ThisAndFutureAndListedDates",
     [](ReminderFixture& f) {
       f.calendar("a",
                  event("Weekly", -30 * kDay,
                        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n" + at("RDATE", 5 * kHour) +
                            alarm("TRIGGER;RELATED=END:-PT15M\r\nREPEAT:2\r\nDURATION:PT5M\r\n")) +
                      "BEGIN:VEVENT\r\nUID:Weekly\r\nSUMMARY:Later\r\n" +
                      "RECURRENCE-ID;RANGE=THISANDFUTURE:" + utcStamp(kStart + 2 * kDay) + "\r\n" +
                      at("DTSTART", 2 * kDay + 3 * kHour) + at("DTEND", 2 * kDay + 4 * kHour) +
                      "END:VEVENT\r\n");
     }},
    {"YearlyMonthDayAbsoluteAndTodos",
     [](ReminderFixture& f) {
       f.calendar("a",
                  event("Yearly", -3650 * kDay + 3 * kHour,
                        "RRULE:FREQ=YEARLY;BYMONTHDAY=4\r\n" + alarm("TRIGGER:-PT2H\r\n")) +
                      event("Once", 5 * kHour, alarm(at("TRIGGER;VALUE=DATE-TIME", 3 * kHour))) +
                      "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Due\r\n" + at("DUE", 6 * kHour) +
                      alarm("TRIGGER:-PT30M\r\n") + "END:VTODO\r\n");
     }},
    {"DefaultRemindersAndAlarmsOff",
     [](ReminderFixture& f) {
       Calendar& plain =
           f.calendar("a", event("Plain", 4 * kHour, "RRULE:FREQ=HOURLY;INTERVAL=7\r\n") +
                               event("Alarmed", 6 * kHour, alarm("TRIGGER:-PT10M\r\n")));
       plain.setDefaultReminderMinutes(20);
       Calendar& off = f.calendar("b", event("Off", 3 * kHour, alarm("TRIGGER:-PT10M\r\n")));
       off.setRemindersOn(false);
     }},
};

// The windows a plan covers: the scheduler's own, one reaching back, one a week ahead.
const std::pair<double, double> kWindows[] = {
    {kStart - 12 * kHour, kStart + kDay}, {kStart - 3 * kDay, kStart}, {kStart, kStart + 8 * kDay}};

class PlanFromCopiesTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(PlanFromCopiesTest, SameRemindersAsThePlanAtOnceAndTheWalksLeftAsTheyWere) {
  std::size_t planned = 0;
  for (const auto& [from, to] : kWindows) {
    ReminderFixture f;
    GetParam().setUp(f);
    // The model has walked the events as far as its window, as a view's read does.
    for (auto& calendar : f.calendars)
      for (const auto& component : calendar->objects()) {
        OccurrenceList walked;
        component->getEventsBetween(CalendarDate(kStart - kDay, TimeZone::utc()),
                                    CalendarDate(kStart + kDay, TimeZone::utc()), walked);
      }
    std::vector<Compared> atOnce = compared(ReminderPlanner::plan(f.calendars, from, to));
    planned += atOnce.size();
    auto sources = ReminderPlanner::sources(f.calendars, true);
    // What the model's walk hands out next, before and after the plan from copies.
    auto nextWalked = [&f] {
      std::vector<std::pair<std::string, double>> next;
      for (auto& calendar : f.calendars)
        for (const auto& component : calendar->objects()) {
          auto event = std::dynamic_pointer_cast<Event>(component);
          if (!event) continue;
          next.emplace_back(event->summary(), event->proposedStartDate().instant());
        }
      return next;
    };
    const auto before = nextWalked();
    EXPECT_EQ(compared(ReminderPlanner::planFromCopies(sources, from, to)), atOnce)
        << GetParam().name << " from " << from - kStart;
    EXPECT_EQ(nextWalked(), before);
    EXPECT_EQ(compared(ReminderPlanner::plan(f.calendars, from, to)), atOnce);
  }
  EXPECT_GT(planned, 0u);
}

INSTANTIATE_TEST_SUITE_P(Reminders, PlanFromCopiesTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanElsewhereTest, AReReadHandsTheSchedulerTheSameRemindersAsThePlanAtOnce) {
  for (const StoreCase& store : kStores) {
    std::size_t shown = 0;
    for (double startAt : {0.0, 20 * kHour, 3 * kDay}) {
      // Two schedulers side by side on one clock, each over its own reading of the store: one
      // planning at once, one elsewhere.
      ReminderFixture f;
      store.setUp(f);
      std::vector<std::unique_ptr<Calendar>> atOnceCalendars = std::move(f.calendars);
      f.calendars.clear();
      store.setUp(f);
      f.time.advance(startAt);
      TimedNotifier atOnceNotifier, elsewhereNotifier;
      FiredAlarmStore atOnceFired(f.temp.file("at-once")), elsewhereFired(f.temp.file("elsewhere"));
      ReminderScheduler atOnce(ReminderScheduler::Services{atOnceNotifier, atOnceFired,
                                                           [&] { return &atOnceCalendars; },
                                                           [] { return true; }, &f.runner});
      ReminderScheduler elsewhere(ReminderScheduler::Services{elsewhereNotifier, elsewhereFired,
                                                              [&] { return &f.calendars; },
                                                              [] { return true; }, &f.runner});
      QueuedRunner queue;
      elsewhere.setPlanRunner(queue.runner());
      atOnce.start();
      elsewhere.start();
      ASSERT_TRUE(elsewhere.planPending());
      queue.runAt(0);
      EXPECT_FALSE(elsewhere.planPending());
      EXPECT_EQ(compared(elsewhere.planned()), compared(atOnce.planned()))
          << store.name << " at " << startAt;
      // A re-read, then two days of firing (the next day's plans made elsewhere too, handed
      // over at once so that both fire at the same instants).
      ReminderFixture::reread();
      ASSERT_EQ(queue.jobs.size(), 1u);
      queue.runAt(0);
      EXPECT_EQ(compared(elsewhere.planned()), compared(atOnce.planned()));
      queue.runAtOnce = true;
      f.time.advance(50 * kHour);
      std::vector<std::pair<std::string, double>> shownAtOnce, shownElsewhere;
      for (std::size_t i = 0; i < atOnceNotifier.shownNotifications.size(); ++i)
        shownAtOnce.emplace_back(atOnceNotifier.shownNotifications[i].summary,
                                 atOnceNotifier.times[i]);
      for (std::size_t i = 0; i < elsewhereNotifier.shownNotifications.size(); ++i)
        shownElsewhere.emplace_back(elsewhereNotifier.shownNotifications[i].summary,
                                    elsewhereNotifier.times[i]);
      shown += shownAtOnce.size();
      EXPECT_EQ(shownElsewhere, shownAtOnce) << store.name << " at " << startAt;
    }
    EXPECT_GT(shown, 0u) << store.name;
  }
}

TEST(PlanElsewhereTest, OnlyTheNewestPlanTakesEffectWhicheverFinishesFirst) {
  for (bool newestFirst : {false, true}) {
    ReminderFixture f;
    Calendar& calendar = f.calendar("a", event("Old", kHour, alarm("TRIGGER:-PT10M\r\n")));
    QueuedRunner queue;
    f.scheduler = std::make_unique<ReminderScheduler>(ReminderScheduler::Services{
        f.notifier, f.store, [&] { return &f.calendars; }, [] { return true; }, &f.runner});
    f.scheduler->setPlanRunner(queue.runner());
    f.scheduler->start();
    queue.runAt(0);
    ASSERT_EQ(f.scheduler->planned().size(), 1u);
    // Two re-reads while nothing has been planned yet: the second's calendar wins.
    ReminderFixture::setComponents(calendar, event("Middle", kHour, alarm("TRIGGER:-PT20M\r\n")));
    ReminderFixture::reread();
    ReminderFixture::setComponents(calendar, event("New", kHour, alarm("TRIGGER:-PT30M\r\n")));
    ReminderFixture::reread();
    ASSERT_EQ(queue.jobs.size(), 2u);
    // Until a plan arrives, the one in use stays.
    EXPECT_EQ(f.scheduler->planned().front().summary, "Old");
    queue.runAt(newestFirst ? 1 : 0);
    queue.runAt(0);
    ASSERT_EQ(f.scheduler->planned().size(), 1u);
    EXPECT_EQ(f.scheduler->planned().front().summary, "New");
    EXPECT_FALSE(f.scheduler->planPending());
    f.time.advance(2 * kHour);
    EXPECT_EQ(f.summaries(), std::vector<std::string>{"New"});
    EXPECT_EQ(f.notifier.times, std::vector<double>{30 * 60});
  }
}

TEST(PlanElsewhereTest, OnThePlanThreadAnAlarmDueDuringAPlanFiresOnceWhenItArrives) {
  ReminderFixture f;
  f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")) +
                      event("Later", 3 * kHour, alarm("TRIGGER:-PT10M\r\n")));
  ReminderPlanThread thread;
  f.scheduler = std::make_unique<ReminderScheduler>(ReminderScheduler::Services{
      f.notifier, f.store, [&] { return &f.calendars; }, [] { return true; }, &f.runner});
  f.scheduler->setPlanRunner(thread.runner());
  auto settle = [&] {
    for (int i = 0; i < 20000 && f.scheduler->planPending(); ++i) {
      f.time.loop().runDue();
      if (f.scheduler->planPending()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(f.scheduler->planPending());
  };
  f.scheduler->start();
  settle();
  ASSERT_EQ(f.scheduler->planned().size(), 2u);
  // Re-reads in a burst, the first alarm coming due while they are planned.
  f.time.advance(49 * 60);
  for (int i = 0; i < 5; ++i) ReminderFixture::reread();
  f.time.advance(60);
  settle();
  EXPECT_EQ(f.summaries(), std::vector<std::string>{"Talk"});
  f.time.advance(3 * kHour);
  ReminderFixture::reread();
  settle();
  f.time.advance(kHour);
  EXPECT_EQ(f.summaries(), (std::vector<std::string>{"Talk", "Later"}));
}

}  // namespace
}  // namespace tw::test
