// The compositor's idle notices read as a screen saver's start and stop, against a compositor of
// the tests' own that offers the idle notifier (no compositor packaged for Debian 12 does).
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "backends/gtk/WaylandIdleScreenSaver.h"
#include "tests/support/TestEnvironment.h"

#ifdef TIDEWELL_IDLE_TEST_SERVER
#include "tests/support/WaylandIdleTestServer.h"

namespace tw::test {
namespace {

// Runs the main loop (where the service hears the compositor) until the condition holds.
bool pumpUntil(const std::function<bool()>& condition, double seconds = 5) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// What getActive answers (on the main loop, as every screen saver answers).
std::optional<bool> activeNow(WaylandIdleScreenSaver& service) {
  bool answered = false;
  std::optional<bool> answer;
  service.getActive([&](std::optional<bool> active) {
    answered = true;
    answer = active;
  });
  if (!pumpUntil([&] { return answered; })) ADD_FAILURE() << "no answer";
  return answer;
}

TEST(WaylandIdleScreenSaverTest, AsksForTheIdleTimeAndFollowsIdleAndInputAgain) {
  TempDir temp;
  WaylandIdleTestServer compositor(temp.path());
  ASSERT_TRUE(compositor.ok());
  std::vector<bool> changes;
  {
    WaylandIdleScreenSaver service(90, compositor.socket());
    service.setIdleChangedHandler([&](bool idle) { changes.push_back(idle); });
    ASSERT_TRUE(service.available());
    // One notification for the seat, after 90 seconds without input.
    ASSERT_TRUE(pumpUntil([&] { return !compositor.notifications().empty(); }));
    EXPECT_EQ(compositor.notifications(), std::vector<std::uint32_t>{90000});
    EXPECT_EQ(activeNow(service), std::optional<bool>(false));

    compositor.sendIdled();
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; })) << "idle heard";
    EXPECT_TRUE(changes[0]);
    EXPECT_EQ(activeNow(service), std::optional<bool>(true));

    compositor.sendResumed();
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 2; })) << "input again heard";
    EXPECT_FALSE(changes[1]);
    EXPECT_EQ(activeNow(service), std::optional<bool>(false));
  }
  // Gone, it holds no notification.
  EXPECT_TRUE(pumpUntil([&] { return compositor.notifications().empty(); }));
  EXPECT_EQ(changes.size(), 2u);
}

TEST(WaylandIdleScreenSaverTest, ACompositorThatGoesCountsAsInputAgainAndAnswersNone) {
  TempDir temp;
  WaylandIdleTestServer compositor(temp.path());
  ASSERT_TRUE(compositor.ok());
  WaylandIdleScreenSaver service(300, compositor.socket());
  std::vector<bool> changes;
  service.setIdleChangedHandler([&](bool idle) { changes.push_back(idle); });
  ASSERT_TRUE(pumpUntil([&] { return !compositor.notifications().empty(); }));
  compositor.sendIdled();
  ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; }));

  compositor.disconnectClients();
  ASSERT_TRUE(pumpUntil([&] { return changes.size() == 2; })) << "the lost connection heard";
  EXPECT_FALSE(changes[1]);
  EXPECT_FALSE(service.available());
  EXPECT_EQ(activeNow(service), std::nullopt);
}

// Where nothing tells of idle, nothing is said: the screen-saver mode never starts.
TEST(WaylandIdleScreenSaverTest, WithoutTheNotifierOrACompositorItAnswersNone) {
  TempDir temp;
  WaylandIdleTestServer seatOnly(temp.path(), false);
  ASSERT_TRUE(seatOnly.ok());
  for (const std::string& socket : {seatOnly.socket(), temp.file("no-compositor-here")}) {
    WaylandIdleScreenSaver service(300, socket);
    EXPECT_FALSE(service.available()) << socket;
    EXPECT_EQ(activeNow(service), std::nullopt) << socket;
  }
}

}  // namespace
}  // namespace tw::test
#endif
