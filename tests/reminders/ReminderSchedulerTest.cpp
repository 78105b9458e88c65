// The firing rules of the reminders on the virtual clock: when each kind of alarm fires, once,
// through restarts, re-reads and a second scheduler, and the catch-up limits after a jump.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "base/LogCapture.h"
#include "calendar/Calendar.h"
#include "model/DataModel.h"
#include "reminders/ReminderNotice.h"
#include "tests/reminders/ReminderTestSupport.h"

namespace tw::test {
namespace {

constexpr double kHour = 3600;
constexpr double kMinute = 60;

// One row of the table below. setUp fills the fixture before its scheduler starts, and expected
// lists the notifications in the order shown; an empty list means that nothing may be shown in the
// whole stretch.
struct FiringCase {
  const char* name;
  std::function<void(ReminderFixture&)> setUp;
  double advance;  // seconds of virtual time run after the start
  // Each notification: its summary and when it was shown (seconds after the start).
  std::vector<std::pair<std::string, double>> expected;
};

class FiringRulesTest : public ::testing::TestWithParam<FiringCase> {};

TEST_P(FiringRulesTest, FiresEachAlarmOnceAtItsTime) {
  ReminderFixture fixture;
  GetParam().setUp(fixture);
  fixture.start();
  fixture.time.advance(GetParam().advance);
  std::vector<std::pair<std::string, double>> shown;
  // TimedNotifier notes a time in the same call that passes the notification on to the recorder,
  // so one index serves both lists.
  for (std::size_t i = 0; i < fixture.notifier.shownNotifications.size(); ++i)
    shown.emplace_back(fixture.notifier.shownNotifications[i].summary, fixture.notifier.times[i]);
  EXPECT_EQ(shown, GetParam().expected);
}

const FiringCase kFiringCases[] = {
    {"RelativeBeforeStart",
     [](ReminderFixture& f) { f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n"))); },
     2 * kHour,
     {{"Talk", 50 * kMinute}}},
    {"RelativeAfterStart",
     [](ReminderFixture& f) {
       f.calendar("a", event("Talk", kHour, alarm("TRIGGER;RELATED=START:PT5M\r\n")));
     },
     2 * kHour,
     {{"Talk", 65 * kMinute}}},
    {"RelatedToTheEnd",
     [](ReminderFixture& f) {
       // event() makes an event an hour long, so this one ends at 120 minutes and the alarm is due
       // at 120 - 15 = 105; counted from the start it would be 45.
       f.calendar("a", event("Talk", kHour, alarm("TRIGGER;RELATED=END:-PT15M\r\n")));
     },
     3 * kHour,
     {{"Talk", 105 * kMinute}}},
    {"Absolute",
     [](ReminderFixture& f) {
       f.calendar("a",
                  event("Talk", 3 * kHour, alarm(at("TRIGGER;VALUE=DATE-TIME", 30 * kMinute))));
     },
     4 * kHour,
     {{"Talk", 30 * kMinute}}},
    {"Repeats",
     [](ReminderFixture& f) {
       // REPEAT counts the firings after the first: 60 - 30 = 30 minutes, then two more, ten
       // minutes apart, at 40 and 50.
       f.calendar("a",
                  event("Talk", kHour, alarm("TRIGGER:-PT30M\r\nREPEAT:2\r\nDURATION:PT10M\r\n")));
     },
     2 * kHour,
     {{"Talk", 30 * kMinute}, {"Talk", 40 * kMinute}, {"Talk", 50 * kMinute}}},
    {"OverrideReplacesTheSeriesAlarms",
     [](ReminderFixture& f) {
       // Daily at 10:00 with a ten-minute alarm; the second day's override has its own, an
       // hour before, and the third day's none of its own (the series' stays).
       f.calendar(
           "a",
           event("Daily", 2 * kHour, "RRULE:FREQ=DAILY;COUNT=3\r\n" + alarm("TRIGGER:-PT10M\r\n")) +
               "BEGIN:VEVENT\r\nUID:Daily\r\nSUMMARY:Moved\r\n" + at("RECURRENCE-ID", 26 * kHour) +
               at("DTSTART", 27 * kHour) + at("DTEND", 28 * kHour) + alarm("TRIGGER:-PT1H\r\n") +
               "END:VEVENT\r\n" + "BEGIN:VEVENT\r\nUID:Daily\r\nSUMMARY:Later\r\n" +
               at("RECURRENCE-ID", 50 * kHour) + at("DTSTART", 51 * kHour) +
               at("DTEND", 52 * kHour) + "END:VEVENT\r\n");
     },
     3 * 24 * kHour,
     {{"Daily", 110 * kMinute}, {"Moved", 26 * kHour}, {"Later", 51 * kHour - 10 * kMinute}}},
    {"TodoRelativeToItsDueDate",
     [](ReminderFixture& f) {
       f.calendar("a", "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:File taxes\r\n" + at("DTSTART", -kHour) +
                           at("DUE", 2 * kHour) + alarm("TRIGGER:-PT15M\r\n") + "END:VTODO\r\n" +
                           "BEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Done already\r\n" + at("DUE", kHour) +
                           at("COMPLETED", -kHour) + alarm("TRIGGER:-PT15M\r\n") + "END:VTODO\r\n");
     },
     3 * kHour,
     {{"File taxes", 105 * kMinute}}},
    {"DefaultReminderForTimedEventsWithoutAlarms",
     [](ReminderFixture& f) {
       // The all-day event begins at 16 hours in UTC, inside the 30 hours run, so its absence from
       // the expected list shows that the default reminder goes to timed events only.
       Calendar& calendar = f.calendar(
           "a", event("Plain", kHour, "") +
                    event("Own alarm", 2 * kHour, alarm("TRIGGER:-PT1M\r\n")) +
                    "BEGIN:VEVENT\r\nUID:day\r\nSUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20270105\r\n"
                    "END:VEVENT\r\n");
       // Plain gets 60 - 5 = 55 minutes. An event with an alarm keeps to that alarm alone: 120 - 1
       // = 119, with nothing at 115.
       calendar.setDefaultReminderMinutes(5);
     },
     30 * kHour,
     {{"Plain", 55 * kMinute}, {"Own alarm", 119 * kMinute}}},
    {"DefaultReminderIsOffByDefault",
     [](ReminderFixture& f) { f.calendar("a", event("Plain", kHour, "")); },
     2 * kHour,
     {}},
    {"ExcludedCalendarNeverReminds",
     [](ReminderFixture& f) {
       Calendar& calendar = f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")));
       // The selected value 1 is what excludes the calendar here. It silences the event's own
       // alarm at 50 minutes, and setting a default reminder does not bring anything back.
       calendar.setSelectedValue(1);
       calendar.setDefaultReminderMinutes(5);
     },
     2 * kHour,
     {}},
    {"DesktopCalendarAlarmsOffByDefaultAndOnWhenAsked",
     [](ReminderFixture& f) {
       f.calendar("eds", event("Theirs", kHour, alarm("TRIGGER:-PT10M\r\n")))
           .setSource(CalendarSource::Kind::Desktop, "Evolution Data Server");
       Calendar& on = f.calendar("eds-on", event("Asked", kHour, alarm("TRIGGER:-PT20M\r\n")));
       on.setSource(CalendarSource::Kind::Desktop, "Evolution Data Server");
       on.setRemindersOn(true);
     },
     2 * kHour,
     {{"Asked", 40 * kMinute}}},
    {"EmailAndOtherActionsNeverActedOn",
     [](ReminderFixture& f) {
       // AUDIO leads to a notification just as DISPLAY, the default of alarm(), does: 60 - 5 = 55
       // minutes. The EMAIL and PROCEDURE alarms pass at 50 without one.
       f.calendar("a", event("Mail", kHour, alarm("TRIGGER:-PT10M\r\n", "EMAIL")) +
                           event("Run", kHour, alarm("TRIGGER:-PT10M\r\n", "PROCEDURE")) +
                           event("Sound", kHour, alarm("TRIGGER:-PT5M\r\n", "AUDIO")));
     },
     2 * kHour,
     {{"Sound", 55 * kMinute}}},
    {"BadAlarmsIgnored",
     [](ReminderFixture& f) {
       // The bad alarms have a trigger that is no duration, a negative repeat, a million repeats,
       // a trigger 2800 days ahead of the event, and a repeat interval that times 100 is about 6 x
       // 10^19 seconds, more than a signed 64-bit count holds. Fine shares the calendar with them
       // and still fires at 59 minutes.
       f.calendar("a", event("Garbled", kHour, alarm("TRIGGER:soon\r\n")) +
                           event("Negative", kHour,
                                 alarm("TRIGGER:-PT10M\r\nREPEAT:-3\r\n"
                                       "DURATION:PT1M\r\n")) +
                           event("Million", kHour,
                                 alarm("TRIGGER:-PT10M\r\nREPEAT:1000000\r\n"
                                       "DURATION:PT1S\r\n")) +
                           event("Far", kHour, alarm("TRIGGER:-P400W\r\n")) +
                           event("Endless", kHour,
                                 alarm("TRIGGER:-PT10M\r\nREPEAT:100\r\n"
                                       "DURATION:P999999999999W\r\n")) +
                           event("Fine", kHour, alarm("TRIGGER:-PT1M\r\n")));
     },
     2 * kHour,
     {{"Fine", 59 * kMinute}}},
};

// The case name becomes part of the test's name, where GoogleTest takes no spaces, punctuation or
// duplicates, so a new row needs a unique name of letters and digits.
INSTANTIATE_TEST_SUITE_P(Reminders, FiringRulesTest, ::testing::ValuesIn(kFiringCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReminderNoticeTest, AlarmAtTheStartIsCriticalAndTheRestNormal) {
  ReminderFixture f;
  // The alarm at the start is written first but fires second, at 60 minutes against 50. That is
  // why index 0 below is the Normal one.
  f.calendar("a", event("Start", kHour, alarm("TRIGGER:PT0S\r\n") + alarm("TRIGGER:-PT10M\r\n")));
  f.start();
  f.time.advance(2 * kHour);
  ASSERT_EQ(f.notifier.shownNotifications.size(), 2u);
  EXPECT_EQ(f.notifier.shownNotifications[0].urgency, DesktopNotification::Urgency::Normal);
  EXPECT_EQ(f.notifier.shownNotifications[1].urgency, DesktopNotification::Urgency::Critical);
}

// At 55 minutes the alarm is five minutes past, recent enough for a catch-up. So a scheduler
// started below would show it again if it did not find it noted as fired in the shared state
// folder.
TEST(FiredAlarmsTest, NeverTwiceThroughRestartReReadASecondTidewellOrAnUnrelatedChange) {
  ReminderFixture f;
  Calendar& calendar = f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")));
  f.start();
  f.time.advance(55 * kMinute);
  ASSERT_EQ(f.summaries(), std::vector<std::string>{"Talk"});

  // A re-read and an unrelated event added.
  ReminderFixture::setComponents(
      calendar, event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")) + event("Other", 10 * kHour, ""));
  ReminderFixture::reread();
  // A restart: a new scheduler over a new store of the same folder.
  f.scheduler.reset();
  FiredAlarmStore again(f.temp.file("state/tidewell"));
  auto restarted = f.makeScheduler(f.notifier, again);
  // A second Tidewell, beside it.
  TimedNotifier second;
  FiredAlarmStore secondStore(f.temp.file("state/tidewell"));
  auto other = f.makeScheduler(second, secondStore);
  f.time.advance(kHour);
  EXPECT_EQ(f.summaries(), std::vector<std::string>{"Talk"});
  EXPECT_TRUE(second.shownNotifications.empty());
}

// Here both schedulers are running before the alarm is due at 50 minutes, so neither finds it
// noted when it starts; it has to be settled at the moment of firing.
TEST(FiredAlarmsTest, TwoSchedulersOnOneStoreFireADueAlarmOnce) {
  ReminderFixture f;
  f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")));
  f.start();
  TimedNotifier second;
  FiredAlarmStore secondStore(f.temp.file("state/tidewell"));
  auto other = f.makeScheduler(second, secondStore);
  f.time.advance(2 * kHour);
  EXPECT_EQ(f.notifier.shownNotifications.size() + second.shownNotifications.size(), 1u);
}

TEST(FiredAlarmsTest, MovedAlarmFiresAtItsNewTime) {
  ReminderFixture f;
  Calendar& calendar = f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")));
  f.start();
  f.time.advance(55 * kMinute);
  // The event moves two hours later after its alarm fired (a new alarm, due at 2:50); before
  // that its alarm moves to half an hour before: it fires at 2:30, and at 2:50 nothing does.
  ReminderFixture::setComponents(calendar, event("Talk", 3 * kHour, alarm("TRIGGER:-PT10M\r\n")));
  // The post is what has the scheduler look at the calendars again, so it comes after the new
  // components are in place.
  ReminderFixture::reread();
  f.time.advance(kHour);
  ReminderFixture::setComponents(calendar, event("Talk", 3 * kHour, alarm("TRIGGER:-PT30M\r\n")));
  ReminderFixture::reread();
  // This runs from 115 to 235 minutes, past both 150 and the former time of 170, so a plan left
  // over from before the second change would show up as a third entry.
  f.time.advance(2 * kHour);
  EXPECT_EQ(f.notifier.times, (std::vector<double>{50 * kMinute, 150 * kMinute}));
}

TEST(CatchUpTest, AfterAJumpOnceEachNoneOlderThanTwelveHoursAndManyAsOne) {
  ReminderFixture f;
  // Alarms that pass while nothing runs: one 13 hours before the wake-up, one with three repeats
  // in the stretch, and, in a second case below, seven at once.
  f.calendar("a", event("Too old", kHour, alarm("TRIGGER:-PT10M\r\n")) +
                      event("Repeating", 19 * kHour,
                            alarm("TRIGGER:-PT3H\r\nREPEAT:2\r\nDURATION:PT30M\r\n")));
  ReminderScheduler& scheduler = f.start();
  // Suspended (no call-out runs) from the start for twenty hours, then woken.
  CalloutQueue::Global().removeCalloutForObject(&scheduler);
  // With its call-outs gone the scheduler sleeps through this stretch; replan() then stands for
  // the wake-up.
  f.time.advance(20 * kHour);
  scheduler.replan();
  // Too old was due at 50 minutes, more than nineteen hours before this, and is dropped. Repeating
  // was due at 16, 16.5 and 17 hours, all within the last twelve, and its three firings give one
  // notification.
  EXPECT_EQ(f.summaries(), std::vector<std::string>{"Repeating"});
  EXPECT_EQ(f.notifier.times, std::vector<double>{20 * kHour});
  f.time.advance(kHour);
  EXPECT_EQ(f.notifier.shownNotifications.size(), 1u);
}

TEST(CatchUpTest, MoreThanFiveDueAtOnceGiveOneNotificationListingThem) {
  // Five still come one by one, seven are gathered with all of them listed, and thirty go past the
  // ten that are listed. Each count gets its own fixture, so no fired alarm or call-out carries
  // over.
  for (int count : {5, 7, 30}) {
    ReminderFixture f;
    std::string events;
    // Meeting i starts at 120 + i minutes and its alarm is due 90 minutes earlier, at 30 + i. The
    // last of thirty is due at 59, so all have passed when replan() runs at 60.
    for (int i = 0; i < count; ++i)
      events += event("Meeting " + std::to_string(i), 2 * kHour + i * kMinute,
                      alarm("TRIGGER:-PT90M\r\n"));
    f.calendar("a", events);
    ReminderScheduler& scheduler = f.start();
    CalloutQueue::Global().removeCalloutForObject(&scheduler);
    f.time.advance(kHour);
    scheduler.replan();
    if (count == 5) {
      EXPECT_EQ(f.notifier.shownNotifications.size(), 5u);
      continue;
    }
    ASSERT_EQ(f.notifier.shownNotifications.size(), 1u);
    const DesktopNotification& shown = f.notifier.shownNotifications[0];
    EXPECT_EQ(shown.summary, std::to_string(count) + " reminders");
    // Ten are listed, the rest counted.
    for (int i = 0; i < std::min(count, 10); ++i)
      EXPECT_NE(shown.body.find("Meeting " + std::to_string(i)), std::string::npos) << shown.body;
    if (count == 30) {
      EXPECT_EQ(shown.body.find("Meeting 10"), std::string::npos) << shown.body;
      EXPECT_NE(shown.body.find("\nand 20 more"), std::string::npos) << shown.body;
    }
  }
}

TEST(SnoozeTest, ShowsAgainFiveMinutesLaterAlsoAfterARestart) {
  ReminderFixture f;
  f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")));
  f.start();
  f.time.advance(50 * kMinute);
  ASSERT_EQ(f.notifier.shownNotifications.size(), 1u);
  f.notifier.invoke(1, ReminderNotice::kSnoozeAction);
  // Restarted in between: the snooze is kept.
  f.scheduler.reset();
  FiredAlarmStore again(f.temp.file("state/tidewell"));
  auto restarted = f.makeScheduler(f.notifier, again);
  // The snooze was asked for at 50 minutes. One second short of 55 nothing may have come; the next
  // second brings it.
  f.time.advance(5 * kMinute - 1);
  EXPECT_EQ(f.notifier.shownNotifications.size(), 1u);
  f.time.advance(1);
  ASSERT_EQ(f.notifier.shownNotifications.size(), 2u);
  EXPECT_EQ(f.notifier.times[1], 55 * kMinute);
  // The text is made afresh for the second showing: at 55 minutes the event at 60 is five minutes
  // away, no longer ten.
  EXPECT_NE(f.notifier.shownNotifications[1].body.find("in 5 mins"), std::string::npos);
  f.time.advance(kHour);
  EXPECT_EQ(f.notifier.shownNotifications.size(), 2u);
}

TEST(OpenTest, RunsTheCalendarCommandForTheOccurrence) {
  ReminderFixture f;
  f.calendar("a", event("Daily", kHour, "RRULE:FREQ=DAILY\r\n" + alarm("TRIGGER:-PT10M\r\n")));
  f.start();
  f.time.advance(50 * kMinute);
  f.notifier.invoke(1, ReminderNotice::kOpenAction);
  ASSERT_EQ(f.runner.scripts.size(), 1u);
  EXPECT_EQ(f.runner.scripts[0].calendarKey, "a");
  EXPECT_EQ(f.runner.scripts[0].uid, "Daily");
  EXPECT_EQ(f.runner.scripts[0].kind, "event");
  // The series has no end, so the uid alone does not tell which day is meant; the date goes along
  // for that.
  EXPECT_FALSE(f.runner.scripts[0].date.empty());
}

TEST(ServiceFailureTest, OneLineRemindersOffForTheSessionAndTheAlarmKeptForTheNextStart) {
  ReminderFixture f;
  f.calendar("a", event("First", kHour, alarm("TRIGGER:-PT10M\r\n")) +
                      event("Second", 2 * kHour, alarm("TRIGGER:-PT10M\r\n")));
  f.notifier.refuse = true;
  LogCapture log;
  ReminderScheduler& scheduler = f.start();
  f.time.advance(3 * kHour);
  EXPECT_TRUE(scheduler.offForSession());
  EXPECT_EQ(f.notifier.shownNotifications.size(), 1u);  // asked once, then never again
  EXPECT_EQ(log.lines().size(), 1u);
  // The next start, with a service that works, catches up on both.
  f.scheduler.reset();
  TimedNotifier working;
  FiredAlarmStore again(f.temp.file("state/tidewell"));
  // start() inside makeScheduler() catches up at once, without the clock moving. At 180 minutes
  // the alarms of 50 and 110 are 130 and 70 minutes old, inside the twelve hours.
  auto restarted = f.makeScheduler(working, again);
  EXPECT_EQ(working.shownNotifications.size(), 2u);
}

TEST(SwitchTest, ShowRemindersOffFiresNothingAndOnAgainCatchesUp) {
  ReminderFixture f;
  f.calendar("a", event("Talk", kHour, alarm("TRIGGER:-PT10M\r\n")));
  f.enabled = false;
  f.start();
  f.time.advance(55 * kMinute);
  EXPECT_TRUE(f.notifier.shownNotifications.empty());
  // The scheduler asks for the switch through a function, so changing the flag alone tells it
  // nothing; the post makes it look again. The alarm of 50 minutes is then five minutes old and is
  // caught up.
  f.enabled = true;
  NotificationCenter::Global().post(notifications::kRemindersChanged);
  EXPECT_EQ(f.summaries(), std::vector<std::string>{"Talk"});
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST(BadAlarmInputTest, OneLogLinePerFileNamingItAndTheFirstReason) {
  TestStore store;
  // The five counted are Garbled, Negative, Million, Far and the one in the event without a
  // DTSTART, whose relative trigger has nothing to count from. Mail only is not counted: its
  // trigger is nonsense too, but its action is never acted on.
  store.write(
      "bad.ics",
      event("Garbled", kHour, alarm("TRIGGER:soon\r\n")) +
          event("Negative", kHour, alarm("TRIGGER:-PT10M\r\nREPEAT:-3\r\n")) +
          event("Million", kHour, alarm("TRIGGER:-PT1M\r\nREPEAT:1000000\r\nDURATION:PT1S\r\n")) +
          event("Far", kHour, alarm("TRIGGER:-P400W\r\n")) +
          "BEGIN:VEVENT\r\nUID:nostart\r\nSUMMARY:No start\r\n" + alarm("TRIGGER:-PT5M\r\n") +
          "END:VEVENT\r\n" + event("Mail only", kHour, alarm("TRIGGER:nonsense\r\n", "EMAIL")));
  store.write("good.ics", event("Fine", kHour, alarm("TRIGGER:-PT10M\r\n")));
  VirtualTime time{kStart};
  DefaultsStore defaults;
  LogCapture log;
  DataModel model(store.location(), &defaults, false);
  model.updateCalendars();
  std::vector<std::string> reminderLines;
  for (const std::string& line : log.lines())
    if (line.rfind("Reminders:", 0) == 0) reminderLines.push_back(line);
  ASSERT_EQ(reminderLines.size(), 1u);
  EXPECT_NE(reminderLines[0].find("ignoring 5 alarms in " + store.path() + "/work/bad.ics"),
            std::string::npos)
      << reminderLines[0];
  // Garbled stands first in the file, so its reason is the one given for all five.
  EXPECT_NE(reminderLines[0].find("a trigger that does not parse"), std::string::npos);
}

}  // namespace
}  // namespace tw::test
