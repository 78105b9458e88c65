// Reminders through a real notification service (python-dbusmock's notification daemon) on a
// private session bus: what Notify is given, and the Snooze and Open actions coming back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/glib/GioDesktopNotifier.h"
#include "headless/RecordingLauncher.h"
#include "reminders/ReminderNotice.h"
#include "services/CommandScriptRunner.h"
#include "tests/reminders/ReminderTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

// One Notify call as the service logged it.
struct NotifyCall {
  std::string appName, summary, body;
  std::vector<std::string> actions;
  int urgency = -1;
};

class NotificationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1"), 0)
        << "python3-dbusmock is missing (scripts/setup test installs it)";
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    bus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=3"},
        ChildProcess::Environment{}, fixture_.temp.file("dbus.log"), fds[1]);
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(fds[0]);
    ASSERT_FALSE(address_.empty()) << "dbus-daemon did not start";
    service_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template",
                                 "notification_daemon"},
        ChildProcess::Environment{{"DBUS_SESSION_BUS_ADDRESS", address_}},
        fixture_.temp.file("service.log"));
    probe_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(probe_, nullptr);
    ASSERT_TRUE(waitUntil([&] { return serviceRuns(); }, 20))
        << "the notification service did not start";
  }
  void TearDown() override {
    if (probe_) g_object_unref(probe_);
  }

  bool serviceRuns() {
    GVariant* reply = g_dbus_connection_call_sync(
        probe_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.Notifications"),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
  }

  // The Notify calls the service has had, in order.
  std::vector<NotifyCall> calls() {
    std::vector<NotifyCall> out;
    GVariant* reply = g_dbus_connection_call_sync(
        probe_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.DBus.Mock", "GetMethodCalls", g_variant_new("(s)", "Notify"),
        G_VARIANT_TYPE("(a(tav))"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return out;
    GVariant* list = g_variant_get_child_value(reply, 0);
    for (gsize i = 0; i < g_variant_n_children(list); ++i) {
      GVariant* call = g_variant_get_child_value(list, i);
      GVariant* args = g_variant_get_child_value(call, 1);
      auto arg = [&](gsize n) {
        GVariant* boxed = g_variant_get_child_value(args, n);
        GVariant* value = g_variant_get_variant(boxed);
        g_variant_unref(boxed);
        return value;
      };
      NotifyCall made;
      auto text = [&](gsize n) {
        GVariant* value = arg(n);
        std::string s = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        return s;
      };
      made.appName = text(0);
      made.summary = text(3);
      made.body = text(4);
      GVariant* actions = arg(5);
      for (gsize k = 0; k < g_variant_n_children(actions); ++k) {
        GVariant* item = g_variant_get_child_value(actions, k);
        made.actions.push_back(g_variant_get_string(item, nullptr));
        g_variant_unref(item);
      }
      g_variant_unref(actions);
      GVariant* hints = arg(6);
      guchar urgency = 0;
      if (g_variant_lookup(hints, "urgency", "y", &urgency)) made.urgency = urgency;
      g_variant_unref(hints);
      out.push_back(std::move(made));
      g_variant_unref(args);
      g_variant_unref(call);
    }
    g_variant_unref(list);
    g_variant_unref(reply);
    return out;
  }

  // The service tells of a chosen action, as when the user clicks it.
  void choose(std::uint32_t id, const char* action) {
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&args, "v", g_variant_new_uint32(id));
    g_variant_builder_add(&args, "v", g_variant_new_string(action));
    GVariant* reply = g_dbus_connection_call_sync(
        probe_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.DBus.Mock", "EmitSignal",
        g_variant_new("(sssav)", "org.freedesktop.Notifications", "ActionInvoked", "us", &args),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
  }

  // Iterates the main context until the condition holds (or ten seconds pass).
  static bool runUntil(const std::function<bool()>& condition) {
    return waitUntil(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return condition();
        },
        10);
  }

  ReminderFixture fixture_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> service_;
  std::string address_;
  GDBusConnection* probe_ = nullptr;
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
  ReminderScheduler scheduler(ReminderScheduler::Services{notifier, fixture_.store,
                                                          [this] { return &fixture_.calendars; },
                                                          [] { return true; }, &runner});
  scheduler.start();

  fixture_.time.advance(50 * 60);
  ASSERT_TRUE(runUntil([&] { return calls().size() == 1; }));
  NotifyCall shown = calls()[0];
  EXPECT_EQ(shown.appName, "Tidewell");
  EXPECT_EQ(shown.summary, "Review <b>budget</b> & plan");
  EXPECT_NE(shown.body.find("(in 10 mins)"), std::string::npos) << shown.body;
  EXPECT_NE(shown.body.find("\nRoom &quot;A&quot; &lt;2&gt;\nCal work"), std::string::npos)
      << shown.body;
  EXPECT_EQ(shown.body.find('<'), std::string::npos) << shown.body;
  EXPECT_EQ(shown.actions, (std::vector<std::string>{"open", "Open", "snooze", "Snooze"}));
  EXPECT_EQ(shown.urgency, 1);

  // Snooze: shown again after five minutes of virtual time, not before.
  ASSERT_TRUE(runUntil([&] { return true; }));
  choose(1, "snooze");
  ASSERT_TRUE(runUntil([&] { return fixture_.store.nextSnoozeDue().has_value(); }));
  fixture_.time.advance(5 * 60 - 1);
  runUntil([] { return true; });
  EXPECT_EQ(calls().size(), 1u);
  fixture_.time.advance(1);
  ASSERT_TRUE(runUntil([&] { return calls().size() == 2; }));
  EXPECT_NE(calls()[1].body.find("(in 5 mins)"), std::string::npos) << calls()[1].body;

  // Open: the calendar command runs for the event.
  ASSERT_TRUE(runUntil([&] { return true; }));
  choose(2, "open");
  ASSERT_TRUE(runUntil([&] { return !launcher.ran.empty(); }));
  EXPECT_EQ(launcher.ran[0], (std::vector<std::string>{"mycalendar", "--show", "review-1"}));
}

}  // namespace
}  // namespace tw::test
