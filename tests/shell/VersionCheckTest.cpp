// The version check against an HTTPS server of the test's own on the loopback address, with a
// certificate the test makes, and an unreachable host under ".invalid" (no network is used).
#include "shell/VersionCheck.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "backends/glib/GioHostResolver.h"
#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/LogCapture.h"
#include "headless/HeadlessAlertPanel.h"
#include "headless/RecordingLauncher.h"
#include "preferences/PreferenceKeys.h"
#include "services/CurlFetcher.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {
namespace {

// Serves each kind of list.
constexpr const char* kHandler = R"(
def plist(body):
    return ('<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>' + body +
            '</dict></plist>').encode()
pages = {
    '/equal': plist('<key>Tidewell</key><string>1.2.0</string>'),
    '/equal-short': plist('<key>Tidewell</key><string>1.2</string>'),
    '/newer': plist('<key>Other</key><string>5</string><key>Tidewell</key><string>1.10</string>'),
    '/older': plist('<key>Tidewell</key><string>1.1.9</string>'),
    '/missing': plist('<key>Other</key><string>1.3</string>'),
    '/big': plist('<key>Pad</key><string>' + 'x' * (2 << 20) + '</string><key>Tidewell</key><string>9</string>'),
    '/slow': plist('<key>Tidewell</key><string>2.0</string>'),
    '/notalist': b'<html>hello</html>',
    '/zzz': plist('<key>Tidewell</key><string>zzz</string>'),
    '/empty': b'',
}
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == '/slow':
            time.sleep(4)
        body = pages.get(self.path)
        if body is None:
            self.send_error(404); return
        self.send_response(200)
        self.send_header('Content-Type', 'application/xml')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except Exception:
            pass
    def log_message(self, *args):
        pass
)";

// Answers every name as unreachable, so that "Continue" can be tried without the network.
class UnreachableResolver : public HostResolver {
 public:
  // Calls done before resolve() returns, so the check gets its answer while still inside its own
  // call.
  void resolve(const std::string&, std::function<void(bool)> done) override { done(false); }
};

// Runs whole checks with real fetching, while the alert panel and launcher only record. The server
// is shared by the suite because starting it once is enough; the other members are new for each
// test, as gtest builds a fixture per test.
class VersionCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new LocalHttpsServer(kHandler);
    port = server->port();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // An empty port means the server did not start. Skipping here keeps the test body from
    // running, so check() is not reached without a server.
    if (port.empty()) GTEST_SKIP() << "no test server (openssl or python3 missing)";
    defaults.setString(kDownloadPageAddress, "https://tidewell.example/download");
  }

  std::string address(const std::string& page) const {
    return "https://127.0.0.1:" + port + "/" + page;
  }

  // Runs one check to its end (or the time limit) and answers the alerts shown.
  std::vector<Alert> check(const std::string& page, HostResolver& resolver, double timeout = 10,
                           std::deque<int> answers = {}) {
    defaults.setString(kVersionListAddress,
                       page.find("://") == std::string::npos ? address(page) : page);
    // Only the alerts start afresh. launcher.opened and activations add up over all the checks of
    // one test.
    alerts.shown.clear();
    // Button indexes, counted from 0 in the order of the alert's buttons: for a newer version 0 is
    // OK and 1 is Cancel.
    alerts.answers = std::move(answers);
    // Filled by position, so the order must match the struct. "1.2.0" is the version the lists are
    // measured against, and 1 << 20 bytes is the size limit that the /big page, padded with 2 <<
    // 20, exceeds. resolver is the parameter, which hides the member of that name.
    VersionCheck::Services services{
        defaults, resolver, fetcher, alerts,          launcher, [this] { ++activations; },
        "1.2.0",  timeout,  1 << 20, server->caFile()};
    VersionCheck versionCheck(services);
    versionCheck.checkForUpdatesAction();
    auto start = std::chrono::steady_clock::now();
    // The check finishes through the GLib main loop, so the loop has to be turned here. The 15 s
    // guard is longer than the default timeout of 10 s, which lets the check end by its own limit
    // first.
    while (versionCheck.isChecking() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
      // Does not block; false means nothing was ready, and the short sleep then keeps the wait
      // from using a whole core.
      if (!g_main_context_iteration(nullptr, false))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(versionCheck.isChecking());
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return alerts.shown;
  }

  static LocalHttpsServer* server;
  static std::string port;
  DefaultsStore defaults;
  GioHostResolver resolver;
  CurlFetcher fetcher;
  HeadlessAlertPanel alerts;
  RecordingLauncher launcher;
  int activations = 0;
  double elapsed = 0;
};

LocalHttpsServer* VersionCheckTest::server = nullptr;
std::string VersionCheckTest::port;

TEST_F(VersionCheckTest, EachKindOfListGetsItsAlert) {
  // "1.2" equals 1.2.0 because a missing part counts as 0, and 1.10 is newer because 10 is more
  // than 2, though as text it would sort lower. "nothere" is not among the pages and gets a 404.
  struct Case {
    const char* page;
    const char* title;
  } cases[] = {
      {"equal", "Tidewell is up-to-date"}, {"equal-short", "Tidewell is up-to-date"},
      {"older", "Tidewell is up-to-date"}, {"missing", "Could not connect"},
      {"big", "Could not connect"},        {"notalist", "Could not connect"},
      {"nothere", "Could not connect"},    {"newer", "A New Version is Available"},
  };
  for (const auto& c : cases) {
    auto shown = check(c.page, resolver, 10, {1});
    ASSERT_EQ(shown.size(), 1u) << c.page;
    EXPECT_EQ(shown[0].title, c.title) << c.page;
  }
  // alerts.shown still holds the last case's alert, so "newer" has to stay last in the table.
  EXPECT_EQ(alerts.shown[0].message,
            "A newer version of Tidewell is available (version 1.10).  Download it now?");
  EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_TRUE(launcher.opened.empty());  // Cancel
  check("newer", resolver, 10, {0});
  EXPECT_EQ(launcher.opened, std::vector<std::string>{"https://tidewell.example/download"});
  // Eight cases and the repeated "newer" make nine checks, with at least one activation for each.
  EXPECT_GE(activations, 9);
  // A text that is no version offers no download; the log says why.
  for (const char* page : {"zzz", "empty"}) {
    LogCapture log;
    // Answer 0 would be OK if a download were offered, and the launcher count at the end would
    // then show it.
    auto shown = check(page, resolver, 10, {0});
    ASSERT_EQ(shown.size(), 1u) << page;
    EXPECT_EQ(shown[0].title, "Could not connect") << page;
    ASSERT_EQ(log.lines().size(), 1u) << page;
    EXPECT_NE(log.lines()[0].find("Could not read the version list: "), std::string::npos)
        << log.lines()[0];
  }
  EXPECT_EQ(launcher.opened.size(), 1u) << "only the newer list's download";
}

TEST_F(VersionCheckTest, ASlowServerEndsAtTheTimeoutWithoutHoldingTheLoop) {
  // The main loop keeps turning while the list is awaited.
  int ticks = 0;
  guint source = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        ++*static_cast<int*>(data);
        return G_SOURCE_CONTINUE;
      },
      &ticks);
  auto shown = check("slow", resolver, 0.5);
  // Removed before the first ASSERT: a failing one returns at once, and the timer would be left
  // with a pointer to the dead ticks.
  g_source_remove(source);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Could not connect");
  // The server waits 4 s before it answers, so an end below 3 s comes from the 0.5 s timeout.
  EXPECT_LT(elapsed, 3.0);
  // A 50 ms timer can fire about ten times in 0.5 s; half of that leaves room for a busy machine.
  EXPECT_GE(ticks, 5);
}

TEST_F(VersionCheckTest, AnUnreachableHostAsksWhetherToTryAnyway) {
  // Names under .invalid are reserved and never resolve. Answer 1 is Cancel, so no second alert
  // follows.
  auto shown = check("https://tidewell-updates.invalid/versions.plist", resolver, 10, {1});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Not Connected");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
  // Continue tries anyway.
  UnreachableResolver unreachable;
  // The resolver's answer only decides whether to ask. After Continue the fetch goes to the real
  // loopback server, and its result is the second alert.
  shown = check("equal", unreachable, 10, {0});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "Tidewell is up-to-date");
}

TEST_F(VersionCheckTest, OnlyHttpsWithAValidCertificateIsRead) {
  // The system's certificates do not know the test's own: the list is refused.
  defaults.setString(kVersionListAddress, address("equal"));
  // Built by hand because check() always passes the server's own CA file. The activation callback
  // is left empty.
  VersionCheck::Services services{defaults, resolver, fetcher, alerts,  launcher,
                                  {},       "1.2.0",  5,       1 << 20, ""};
  VersionCheck strict(services);
  strict.checkForUpdatesAction();
  auto start = std::chrono::steady_clock::now();
  while (strict.isChecking() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    if (!g_main_context_iteration(nullptr, false))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].title, "Could not connect");
  auto shown = check("http://127.0.0.1:" + port + "/equal", resolver);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Could not connect");
}

// A comparison gives 1, 0 or -1, and nullopt when a side is no version, so an unreadable text
// cannot pass for equal. hostOf() drops the port and the brackets of an IPv6 address, and gives an
// empty string for another scheme or an address with a user part.
TEST(VersionCheckRules, VersionsCompareAsDottedNumbersAndHostsComeFromHttpsAddresses) {
  EXPECT_EQ(VersionCheck::compareVersions("1.10", "1.9"), 1);
  EXPECT_EQ(VersionCheck::compareVersions("1.2", "1.2.0"), 0);
  EXPECT_EQ(VersionCheck::compareVersions("0.9.9", "1"), -1);
  EXPECT_EQ(VersionCheck::compareVersions("1.2b", "1.2"), std::nullopt);
  EXPECT_EQ(VersionCheck::compareVersions("", "1"), std::nullopt);
  EXPECT_EQ(VersionCheck::hostOf("https://updates.example.org:8443/v.plist"),
            "updates.example.org");
  EXPECT_EQ(VersionCheck::hostOf("https://[::1]:8443/v"), "::1");
  EXPECT_EQ(VersionCheck::hostOf("http://example.org/v"), "");
  EXPECT_EQ(VersionCheck::hostOf("https://user@example.org/v"), "");
  EXPECT_EQ(VersionCheck::hostOf("ftp://example.org"), "");
}

TEST(VersionCheckRules, OnlyADottedVersionOfUpToFourSmallNumbersIsRead) {
  auto list = [](const std::string& version) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Tidewell</key><string>" +
           version + "</string></dict></plist>";
  };
  // These reach the limits: four parts and five digits are still read, while 1.2.3.4.5 and 100000
  // below are refused.
  for (const char* good : {"2", "1.4", "1.4.2.7", "99999.0.0.1"})
    EXPECT_EQ(VersionCheck::latestVersionIn(list(good)), good);
  // why is a piece of the expected reason, not the whole text. The body with zero bytes is given
  // its length, 8, since a plain C string would end at the first of them.
  struct Case {
    std::string body, why;
  } cases[] = {
      {list("zzz"), "\"zzz\" is no version"},
      {list("%@ %@ %d %s"), "is no version"},
      {list("1234567890.1"), "is no version"},
      {list("100000"), "is no version"},
      {list("1.2.3.4.5"), "is no version"},
      {list("1..2"), "is no version"},
      {list("1.2 "), "is no version"},
      {"", "empty"},
      {std::string("\x1f\x8b\x08\0\0\0\0\0", 8) + "compressed", "no property list"},
      {"<plist><dict><key>Other</key><string>9</string></dict></plist>", "no version under"},
  };
  for (const auto& c : cases) {
    // New for each case, so a reason left by the one before cannot satisfy the check.
    std::string why;
    EXPECT_FALSE(VersionCheck::latestVersionIn(c.body, &why)) << c.body;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace tw::test
