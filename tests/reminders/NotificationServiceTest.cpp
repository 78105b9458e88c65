// Reminders through a real notification service (python-dbusmock's notification daemon) on a
// private session bus: what Notify is given, and the Snooze and Open actions coming back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "backends/glib/GioDesktopNotifier.h"
#include "headless/RecordingLauncher.h"
#include "services/CommandScriptRunner.h"
#include "tests/reminders/ReminderTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NotificationServiceMock.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

// Starts a private bus and a notification service on it for each test. Members are destroyed in
// reverse order, so the service goes before the bus, and the bus before the fixture whose
// temporary folder holds their logs.
class NotificationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    bus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=3"},
        ChildProcess::Environment{}, fixture_.temp.file("dbus.log"), fds[1]);
    // The parent must give up its write end: otherwise the loop below would wait forever if the
    // daemon ended without printing an address. With it closed, read returns 0 and the address
    // stays empty.
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(fds[0]);
    ASSERT_FALSE(address_.empty()) << "dbus-daemon did not start";
    service_ =
        std::make_unique<NotificationServiceMock>(address_, fixture_.temp.file("service.log"));
    ASSERT_TRUE(service_->ok()) << service_->error();
  }

  // Iterates the main context until the condition holds (or ten seconds pass).
  static bool runUntil(const std::function<bool()>& condition) {
    return waitUntil(
        [&] {
          // Handles everything pending without blocking, so the condition sees the effect of all
          // messages that have arrived so far.
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return condition();
        },
        10);
  }

  ReminderFixture fixture_;
  std::unique_ptr<ChildProcess> bus_;
  std::string address_;
  std::unique_ptr<NotificationServiceMock> service_;
};

TEST_F(NotificationServiceTest, ShowsTheReminderEscapedAndSnoozeAndOpenWork) {
  fixture_.calendar("work",
                    "BEGIN:VEVENT\r\nUID:review-1\r\nSUMMARY:Review <b>budget</b> & plan\r\n"
                    "LOCATION:Room \"A\" <2>\r\n" +
                        at("DTSTART", 3600) + at("DTEND", 7200) + alarm("TRIGGER:-PT10M\r\n") +
                        "END:VEVENT\r\n");
  GioDesktopNotifier notifier(address_);
  RecordingLauncher launcher;
  CommandScriptRunner runner([] { return std::string("mycalendar --show {uid}"); },
                             [] { return std::string(); }, launcher);
  // The scheduler is declared last, so it is destroyed before the notifier, launcher and runner it
  // was given.
  ReminderScheduler scheduler(ReminderScheduler::Services{notifier, fixture_.store,
                                                          [this] { return &fixture_.calendars; },
                                                          [] { return true; }, &runner});
  scheduler.start();
  auto calls = [&] { return service_->calls(); };

  // The event starts at 3600 s and its alarm is due 600 s earlier, at 3000 s, which is exactly
  // these 50 minutes.
  fixture_.time.advance(50 * 60);
  ASSERT_TRUE(runUntil([&] { return calls().size() == 1; }));
  NotificationServiceMock::Call shown = calls()[0];
  EXPECT_EQ(shown.appName, "Tidewell");
  // The summary is plain text in the notification protocol and keeps its characters, while the
  // body may carry markup and so must be escaped.
  EXPECT_EQ(shown.summary, "Review <b>budget</b> & plan");
  EXPECT_NE(shown.body.find("(in 10 mins)"), std::string::npos) << shown.body;
  EXPECT_NE(shown.body.find("\nRoom &quot;A&quot; &lt;2&gt;\nCal work"), std::string::npos)
      << shown.body;
  EXPECT_EQ(shown.body.find('<'), std::string::npos) << shown.body;
  EXPECT_EQ(shown.actions, (std::vector<std::string>{"open", "Open", "snooze", "Snooze"}));
  EXPECT_EQ(shown.urgency, 1);

  // Snooze: shown again after five minutes of virtual time, not before.
  ASSERT_TRUE(service_->choose(1, "snooze"));
  // The action arrives over the bus in real time. The virtual clock must not move before the
  // snooze is recorded, or the five minutes would be counted from a later moment.
  ASSERT_TRUE(runUntil([&] { return fixture_.store.nextSnoozeDue().has_value(); }));
  fixture_.time.advance(5 * 60 - 1);
  // The condition holds at once, so this makes one pass over pending messages, giving a reminder
  // shown too early the chance to appear.
  runUntil([] { return true; });
  EXPECT_EQ(calls().size(), 1u);
  fixture_.time.advance(1);
  ASSERT_TRUE(runUntil([&] { return calls().size() == 2; }));
  // At 3000 + 300 = 3300 s, the event is 300 s away, so the text is worked out anew for the second
  // showing.
  EXPECT_NE(calls()[1].body.find("(in 5 mins)"), std::string::npos) << calls()[1].body;

  // Open: the calendar command runs for the event.
  ASSERT_TRUE(service_->choose(2, "open"));
  ASSERT_TRUE(runUntil([&] { return !launcher.ran.empty(); }));
  // The UID replaces {uid} in the command and arrives as an argument of its own.
  EXPECT_EQ(launcher.ran[0], (std::vector<std::string>{"mycalendar", "--show", "review-1"}));
}

}  // namespace
}  // namespace tw::test
