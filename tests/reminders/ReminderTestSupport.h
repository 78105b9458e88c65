// ReminderTestSupport: calendars made from iCalendar text, a notifier that notes when it was asked,
// and a scheduler over them on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "headless/RecordingDesktopNotifier.h"
#include "headless/RecordingScriptRunner.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/Notifications.h"
#include "reminders/FiredAlarmStore.h"
#include "reminders/ReminderScheduler.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

// 2027-01-04 08:00:00 UTC, a Monday.
inline constexpr double kStart = 1'799'049'600.0;

// Remembers, with each notification, when it was asked for.
class TimedNotifier : public RecordingDesktopNotifier {
 public:
  void notify(const DesktopNotification& notification, Shown shown) override {
    times.push_back(Clock::now() - kStart);
    RecordingDesktopNotifier::notify(notification, std::move(shown));
  }
  std::vector<double> times;  // seconds after kStart
};

class ReminderFixture {
 public:
  ReminderFixture() { CalloutQueue::resetForTesting(); }
  ~ReminderFixture() { CalloutQueue::resetForTesting(); }

  // A calendar of the events and todos written (each a whole BEGIN ... END component).
  Calendar& calendar(const std::string& key, const std::string& components) {
    auto made = std::make_unique<Calendar>(key, true, "", "");
    made->setDescription("Cal " + key);
    made->setDefaultsStore(&defaults);
    setComponents(*made, components);
    calendars.push_back(std::move(made));
    return *calendars.back();
  }
  static void setComponents(Calendar& calendar, const std::string& components) {
    auto read = CalendarStore::scanText(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + components + "END:VCALENDAR\r\n", calendar);
    ASSERT_TRUE(read.has_value());
    CalendarStore::allocateRecurrenceIds(*read);
    calendar.setObjects(std::move(*read));
  }

  std::unique_ptr<ReminderScheduler> makeScheduler(DesktopNotifier& notifier,
                                                   FiredAlarmStore& store) {
    auto scheduler = std::make_unique<ReminderScheduler>(ReminderScheduler::Services{
        notifier, store, [this] { return &calendars; }, [this] { return enabled; }, &runner});
    scheduler->start();
    return scheduler;
  }
  // The scheduler of the fixture's notifier and store, started.
  ReminderScheduler& start() {
    scheduler = makeScheduler(notifier, store);
    return *scheduler;
  }
  // As a re-read of the store tells its observers.
  static void reread() { NotificationCenter::Global().post(notifications::kDataChanged); }

  std::vector<std::string> summaries() const {
    std::vector<std::string> out;
    for (const auto& shown : notifier.shownNotifications) out.push_back(shown.summary);
    return out;
  }

  TempDir temp;
  VirtualTime time{kStart};
  DefaultsStore defaults;
  std::vector<std::unique_ptr<Calendar>> calendars;
  TimedNotifier notifier;
  FiredAlarmStore store{temp.file("state/tidewell")};
  RecordingScriptRunner runner;
  bool enabled = true;
  std::unique_ptr<ReminderScheduler> scheduler;
};

// "DTSTART:20270104T090000Z" for seconds after kStart.
inline std::string at(const std::string& name, double seconds) {
  return name + ":" + utcStamp(kStart + seconds) + "\r\n";
}

// A VEVENT of the summary (also its UID) from start for an hour, with the extra lines.
inline std::string event(const std::string& summary, double start, const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:" + summary + "\r\nSUMMARY:" + summary + "\r\n" +
         at("DTSTART", start) + at("DTEND", start + 3600) + lines + "END:VEVENT\r\n";
}

inline std::string alarm(const std::string& lines, const std::string& action = "DISPLAY") {
  return "BEGIN:VALARM\r\nACTION:" + action + "\r\n" + lines + "END:VALARM\r\n";
}

}  // namespace tw::test
