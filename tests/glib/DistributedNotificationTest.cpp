// The distributed notification centre over a D-Bus session bus of the test's own: Tidewell's own
// notifications between processes, and the screen savers' signals bridged to notifications.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <glibmm/main.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "backends/glib/GioDistributedNotificationCenter.h"
#include "base/LogCapture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

// Checks the notification centre against a private dbus-daemon that SetUp starts for each test,
// reading its address through a pipe. Centres connect to that address, and bus signals reach their
// observers as runUntil iterates the default GLib main context. Signals of other programs come
// from a separate connection, and one test points a centre at a missing socket to check delivery
// inside the process.
class DistributedNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // --print-address=3 makes the daemon write its address to descriptor 3, for which the pipe's
    // write end is handed over.
    bus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=3"},
        ChildProcess::Environment{}, temp.file("dbus.log"), fds[1]);
    // The parent's copy of the write end must be closed, or a daemon that dies before printing
    // would leave the read below waiting for an end of file that never comes.
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') address += c;
    close(fds[0]);
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
  }

  // Iterates the main context until the condition holds (or two seconds pass).
  static bool runUntil(const std::function<bool()>& condition) {
    return waitUntil(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return condition();
        },
        2);
  }

  // Emits a signal from another connection, as another program would.
  void emitFromOtherProgram(const char* interface, const char* member, GVariant* parameters) {
    GDBusConnection* other = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    g_dbus_connection_emit_signal(other, nullptr, "/org/freedesktop/ScreenSaver", interface, member,
                                  parameters, nullptr);
    // Emitting only queues the message, so it is flushed before the connection closes.
    g_dbus_connection_flush_sync(other, nullptr, nullptr);
    g_dbus_connection_close_sync(other, nullptr, nullptr);
    g_object_unref(other);
  }

  // Declared before the members below because their paths come from it. Members are destroyed in
  // reverse order, so the folder outlives the daemon's owner.
  TempDir temp;
  ScopedEnv home_{"HOME", temp.file("home")};
  ScopedEnv config_{"XDG_CONFIG_HOME", temp.file("config")};
  std::unique_ptr<ChildProcess> bus;
  std::string address;
};

TEST_F(DistributedNotificationTest, PostsReachEveryCentreOfTheSessionWithTheirUserInfo) {
  GioDistributedNotificationCenter sender(address), receiver(address);
  ASSERT_TRUE(sender.isConnected());
  std::vector<Notification> received;
  receiver.addObserver(this, "org.tidewell.test",
                       [&](const Notification& notification) { received.push_back(notification); });
  receiver.addObserver(this, "something else", [&](const Notification&) { ADD_FAILURE(); });

  PlistValue::Dictionary info{{"What", PlistValue::integer(2)}};
  sender.post("org.tidewell.test", PlistValue::dictionary(info));
  ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0].name, "org.tidewell.test");
  EXPECT_EQ(received[0].userInfo["What"].asInteger(), 2);

  receiver.removeObserver(this);
  sender.post("org.tidewell.test");
  // The condition never holds, so this waits the full two seconds, giving a post to the removed
  // observer time to show up.
  runUntil([] { return false; });
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(DistributedNotificationTest, ScreenSaverSignalsBecomeTheScreenSaverNotifications) {
  GioDistributedNotificationCenter centre(address);
  std::vector<std::string> names;
  for (const char* name : {"com.apple.screensaver.didstart", "com.apple.screensaver.willstop"})
    centre.addObserver(
        this, name, [&](const Notification& notification) { names.push_back(notification.name); });

  // TRUE must arrive as didstart and FALSE as willstop, whichever of the two interfaces sends it;
  // the third signal has an unknown member and must add nothing.
  emitFromOtherProgram("org.freedesktop.ScreenSaver", "ActiveChanged", g_variant_new("(b)", TRUE));
  emitFromOtherProgram("org.gnome.ScreenSaver", "ActiveChanged", g_variant_new("(b)", FALSE));
  emitFromOtherProgram("org.freedesktop.ScreenSaver", "SomethingElse", g_variant_new("(b)", TRUE));
  ASSERT_TRUE(runUntil([&] { return names.size() >= 2; }));
  // Both expected names are in by now; the extra wait would let a third one appear.
  runUntil([] { return false; });
  EXPECT_EQ(names, (std::vector<std::string>{"com.apple.screensaver.didstart",
                                             "com.apple.screensaver.willstop"}));
  centre.removeObserver(this);
}

TEST_F(DistributedNotificationTest, WithoutABusPostsStayInTheProcess) {
  LogCapture log;
  GioDistributedNotificationCenter centre("unix:path=" + temp.file("no-bus-here"));
  EXPECT_FALSE(centre.isConnected());
  EXPECT_EQ(log.lines().size(), 1u);
  int calls = 0;
  centre.addObserver(this, "local", [&](const Notification&) { ++calls; });
  centre.post("local");
  // No main loop runs between the post and this check, so local delivery must happen within post
  // itself.
  EXPECT_EQ(calls, 1);
  centre.removeObserver(this);
}

}  // namespace
}  // namespace tw::test
