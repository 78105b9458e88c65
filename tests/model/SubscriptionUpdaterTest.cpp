// Subscriptions fetched from an HTTPS server of the test's own on the loopback address, with a
// certificate the test makes: validators, the kept copy, and every kind of failure.
#include "model/SubscriptionUpdater.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "calendar/SubscriptionCache.h"
#include "services/CurlFetcher.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {
namespace {

// /feed serves the file "feed" with an ETag of its content and answers 304 to a matching
// If-None-Match; every request is noted in "requests" (path and whether it was conditional).
constexpr const char* kHandler = R"(
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(folder + '/requests', 'a') as f:
            f.write(self.path + ' ' + ('conditional' if self.headers.get('If-None-Match') else 'plain') + '\n')
        if self.path == '/feed/secret-token':
            body = open(folder + '/feed', 'rb').read()
            tag = '"' + hashlib.sha1(body).hexdigest() + '"'
            if self.headers.get('If-None-Match') == tag:
                self.send_response(304); self.send_header('ETag', tag); self.end_headers(); return
            self.reply(200, body, 'text/calendar', [('ETag', tag)])
        elif self.path == '/page':
            self.reply(200, b'<!DOCTYPE html><html><body>Sign in</body></html>', 'text/html')
        elif self.path == '/big':
            self.reply(200, b'BEGIN:VCALENDAR\r\n' + b'X-PAD:' + b'x' * 300000 + b'\r\nEND:VCALENDAR\r\n', 'text/calendar')
        elif self.path == '/to-http':
            self.send_response(302); self.send_header('Location', 'http://127.0.0.1:9/feed'); self.end_headers()
        else:
            self.send_error(404)
    def reply(self, status, body, kind, headers=()):
        self.send_response(status)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        for name, value in headers: self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
)";

// The extra text goes in at calendar level, ahead of the event, and has to bring its own line
// ends. The summary changes the body and with it the server's ETag, which is how a test makes a
// feed count as changed.
std::string feed(const std::string& summary, const std::string& extra = "") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Club\r\n" + extra +
         "BEGIN:VEVENT\r\nUID:1\r\nDTSTART:20270105T100000Z\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// One server serves the whole suite, so its feed file and its list of requests carry over from
// test to test, and a test that depends on either must set it up first. The cache folder is new
// for each test. Members are built in order: home before the variable that points to it, and the
// fetcher before the updater that refers to it.
class SubscriptionUpdaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new LocalHttpsServer(kHandler);
    server->write("feed", feed("Match"));
    // An empty port means that the server did not start; SetUp takes that as the sign to skip.
    port = server->port();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (port.empty()) GTEST_SKIP() << "no test server (openssl or python3 missing)";
    // The test's certificate is vouched for by no public authority, so the updater has to be told
    // to accept the one that signed it. The log sink captures this fixture, which is why TearDown
    // removes it before the members are destroyed.
    updater.setCaFile(server->caFile());
    Log::Global().setSink([this](std::string_view line) { log += std::string(line) + "\n"; });
  }
  void TearDown() override { Log::Global().setSink(nullptr); }

  CalendarSource source(const std::string& path) const {
    return CalendarSource::subscription("webcals://127.0.0.1:" + port + path);
  }
  // Fetches the sources (those due, or all with force) and waits for the answers.
  void fetch(const std::vector<CalendarSource>& sources, bool force = true) {
    bool done = false;
    RunLoop& loop = RunLoop::Global();
    updater.setSources({});
    // If no answer comes, this timer ends the loop after 90 seconds and the check on "done" fails,
    // instead of the test hanging.
    auto limit = loop.scheduleTimer(90, false, [&] { loop.quit(); });
    updater.setSources(sources);
    updater.refresh(force, [&] {
      done = true;
      loop.quit();
    });
    // The completion may already have run when refresh returns; there is then nothing to wait for,
    // and the loop is not entered.
    if (!done) loop.run();
    // A limit left pending would quit the loop of a later fetch.
    limit->invalidate();
    EXPECT_TRUE(done);
  }
  std::string requests() const {
    return FileSystem::readFile(server->file("requests")).value_or("");
  }

  static LocalHttpsServer* server;
  static std::string port;
  TempDir home;
  ScopedEnv cache{"XDG_CACHE_HOME", home.path()};
  CurlFetcher fetcher;
  int changes = 0;
  SubscriptionUpdater updater{fetcher, [this] { ++changes; }};
  std::string log;
};

LocalHttpsServer* SubscriptionUpdaterTest::server = nullptr;
std::string SubscriptionUpdaterTest::port;

TEST_F(SubscriptionUpdaterTest, AnUnchangedFeedCostsOneConditionalRequestAndAChangedOneIsKept) {
  CalendarSource club = source("/feed/secret-token");
  // Removes the lines other tests may have left, since the list of requests is compared as a whole
  // below.
  std::remove(server->file("requests").c_str());
  server->write("feed", feed("Match", "X-PUBLISHED-TTL:PT6H\r\n"));
  // The first request has to be plain, as no validator is kept yet. Its answer supplies the copy,
  // the ETag and the six hours (6 * 3600 = 21600 seconds) that make the unforced fetch below send
  // nothing.
  fetch({club});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(FileSystem::readFile(SubscriptionCache::copyPath(club)),
            feed("Match", "X-PUBLISHED-TTL:PT6H\r\n"));
  SubscriptionCache::State first = SubscriptionCache::readState(club);
  EXPECT_FALSE(first.etag.empty());
  EXPECT_EQ(first.lastError, "");
  EXPECT_EQ(first.refreshSeconds, 6 * 3600);
  // Not due again for six hours: nothing is asked.
  fetch({club}, false);
  EXPECT_EQ(requests(), "/feed/secret-token plain\n");

  // Forced: the validators are sent, the server answers 304 and nothing changes.
  fetch({club});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(requests(), "/feed/secret-token plain\n/feed/secret-token conditional\n");
  // An answer of 304 still counts as a check and renews the time from which the next one is due,
  // although the copy and the count of changes stay as they were.
  EXPECT_GE(SubscriptionCache::readState(club).checkedAt, first.checkedAt);

  // The new body has another ETag, so the conditional request is answered in full. The feed no
  // longer names an interval, and the stored one must go back to 0 and not keep the earlier six
  // hours.
  server->write("feed", feed("Final"));
  fetch({club});
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(FileSystem::readFile(SubscriptionCache::copyPath(club)), feed("Final"));
  EXPECT_EQ(SubscriptionCache::readState(club).refreshSeconds, 0);
  // The copy and its state are the owner's alone.
  struct stat copy {};
  ASSERT_EQ(::stat(SubscriptionCache::copyPath(club).c_str(), &copy), 0);
  // The mask 077 picks out the permission bits of the group and of others; all of them must be
  // clear.
  EXPECT_EQ(copy.st_mode & 077, 0u);
}

TEST_F(SubscriptionUpdaterTest, AFailedFetchKeepsTheCopyAndSaysWhyWithoutTheSecret) {
  // The limit is set below the 300000 bytes of padding that /big sends and far above the size of
  // the ordinary feed, so only that case meets it.
  updater.setMaxBytes(100000);
  CalendarSource club = source("/feed/secret-token");
  server->write("feed", feed("Match"));
  fetch({club});
  ASSERT_EQ(SubscriptionCache::readState(club).lastError, "");

  struct Case {
    CalendarSource source;
    // The cases fail at different stages: by status, by content despite a status of 200, by size,
    // and by the target of a redirect. Since none of these sources was ever fetched with success,
    // there must be a reason in the state but no copy on disk.
    std::string error;
  } cases[] = {
      {source("/missing/secret-token"), "the server answered 404"},
      {source("/page"), "the answer is a web page, not a calendar"},
      {source("/big"), "the answer is larger than 100000 bytes"},
      {source("/to-http"), "the server redirected to an address that is not https (refused)"},
  };
  for (const Case& c : cases) {
    fetch({c.source});
    SubscriptionCache::State state = SubscriptionCache::readState(c.source);
    EXPECT_EQ(state.lastError, c.error) << c.source.path;
    EXPECT_FALSE(FileSystem::exists(SubscriptionCache::copyPath(c.source))) << c.source.path;
  }
  // The same address unreachable later: its kept copy stays, and the failure is noted.
  std::string kept = *FileSystem::readFile(SubscriptionCache::copyPath(club));
  // Nothing is expected to listen on port 1, so the connection itself fails. A copy could not be
  // fetched from there beforehand, so it is written by hand to stand for an earlier success. The
  // exact reason depends on the fetcher, hence only that there is one is checked.
  CalendarSource unreachable =
      CalendarSource::subscription("https://127.0.0.1:1/feed/secret-token");
  ASSERT_TRUE(SubscriptionCache::writeCopy(unreachable, kept));
  fetch({unreachable});
  EXPECT_FALSE(SubscriptionCache::readState(unreachable).lastError.empty());
  EXPECT_EQ(FileSystem::readFile(SubscriptionCache::copyPath(unreachable)), kept);
  // Neither the log nor the reasons kept hold the secret part of an address.
  EXPECT_EQ(log.find("secret-token"), std::string::npos) << log;
  for (const CalendarSource& fetched : {club, unreachable, cases[0].source})
    EXPECT_EQ(SubscriptionCache::readState(fetched).lastError.find("secret-token"),
              std::string::npos);
}

TEST_F(SubscriptionUpdaterTest, AFeedAsksForItsOwnRefreshOnlyWhenLongerThanFiveMinutes) {
  struct Case {
    std::string line;
    double seconds;
  } cases[] = {
      {"REFRESH-INTERVAL;VALUE=DURATION:P1D\r\n", 86400},
      {"X-PUBLISHED-TTL:PT2H30M\r\n", 9000},
      {"X-PUBLISHED-TTL:P1W\r\n", 604800},
      {"X-PUBLISHED-TTL:garbage\r\n", 0},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SubscriptionUpdater::feedRefreshSeconds(feed("x", c.line)), c.seconds) << c.line;
  SubscriptionCache::State state;
  // Without a wish from the feed, the next check is due 3600 seconds after the last. A longer wish
  // replaces that hour; one of 60 seconds does not shorten it.
  state.checkedAt = 1000;
  EXPECT_EQ(SubscriptionUpdater::dueAt(state), 1000 + 3600);
  state.refreshSeconds = 60;  // too short: the hour stands
  EXPECT_EQ(SubscriptionUpdater::dueAt(state), 1000 + 3600);
  state.refreshSeconds = 86400;
  EXPECT_EQ(SubscriptionUpdater::dueAt(state), 1000 + 86400);
  // After a failure the time counts from the attempt and not from the last good check, and the
  // retry comes 300 seconds later: at 5300 rather than at 1000 + 86400 = 87400, even though the
  // feed asked for a whole day.
  state.lastError = "offline";
  state.attemptedAt = 5000;
  EXPECT_EQ(SubscriptionUpdater::dueAt(state), 5000 + 300);
}

}  // namespace
}  // namespace tw::test
