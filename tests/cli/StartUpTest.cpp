// The subcommands start without the desktop's libraries: GTK, AppIndicator, the D-Bus menu and
// the drawing's Cairo and Pango are loaded only by the desktop program (the application) and the
// render program (Cairo and Pango, no toolkit); libcurl is loaded only when a subscription is
// fetched.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The toolkit's libraries, and those of the drawing.
constexpr const char* kToolkitLibraries[] = {
    "libgtk-3.so.0",         "libgdk-3.so.0",         "libayatana-appindicator3.so.1",
    "libdbusmenu-glib.so.4", "libdbusmenu-gtk3.so.4", "libgtkmm-3.0.so.1",
    "libgdkmm-3.0.so.1"};
constexpr const char* kDrawingLibraries[] = {"libcairo.so.2", "libpango-1.0.so.0",
                                             "libpangocairo-1.0.so.0", "libgdk_pixbuf-2.0.so.0"};

// A folder of libraries by the desktop's names that no loader accepts (the drawing's too unless
// told otherwise).
class BrokenDesktopLibraries {
 public:
  explicit BrokenDesktopLibraries(bool drawingToo = true) {
    for (const char* name : kToolkitLibraries) dir_.write(name, "not a shared object\n");
    if (drawingToo)
      for (const char* name : kDrawingLibraries) dir_.write(name, "not a shared object\n");
  }
  test::Environment environment() const { return {{"LD_LIBRARY_PATH", dir_.path()}}; }

 private:
  test::TempDir dir_;
};

TEST(StartUpTest, SubcommandsRunWhenTheDesktopLibrariesCannotBeLoaded) {
  test::TempDir home;
  BrokenDesktopLibraries broken;
  const std::string store = test::fixture("stores/vdir");
  const std::string now = "2030-03-14T09:00:00";
  for (const char* command : {"list", "todos", "special", "calendars"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> arguments = {command, "--store", store, "--layout",
                                          "vdir",  "--now",   now};
    test::CliResult plain = test::runTidewell(arguments, home.path());
    test::CliResult withBroken = test::runTidewell(arguments, home.path(), broken.environment());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(withBroken.status, 0) << withBroken.err;
    EXPECT_EQ(withBroken.out, plain.out);
  }
  test::CliResult version = test::runTidewell({"--version"}, home.path(), broken.environment());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("tidewell ", 0), 0u) << version.out;
}

// libcurl (and the thirty libraries it brings) is loaded when a subscription is fetched, not at
// start: with a broken one, a listing without subscriptions is unchanged, and a subscription
// says why it could not be fetched while the other sources are still read.
TEST(StartUpTest, TheNetworkLibraryIsLoadedOnlyWhenASubscriptionIsFetched) {
  test::TempDir home, broken;
  broken.write("libcurl.so.4", "not a shared object\n");
  const test::Environment plainEnvironment = {{"XDG_CACHE_HOME", home.file("cache")}};
  test::Environment brokenEnvironment = plainEnvironment;
  brokenEnvironment["LD_LIBRARY_PATH"] = broken.path();
  const std::vector<std::string> list = {
      "list", "--store", test::fixture("stores/vdir"), "--now", "2030-03-14T09:00:00", "--json"};
  test::CliResult plain = test::runTidewell(list, home.path(), plainEnvironment);
  test::CliResult withBroken = test::runTidewell(list, home.path(), brokenEnvironment);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(withBroken.status, 0) << withBroken.err;
  EXPECT_EQ(withBroken.out, plain.out);

  // Port 1 of the loopback refuses: the real library gets as far as connecting.
  const std::vector<std::string> sources = {"sources", "--store", test::fixture("stores/vdir"),
                                            "--store", "https://127.0.0.1:1/feed.ics"};
  test::CliResult fetched = test::runTidewell(sources, home.path(), plainEnvironment);
  test::CliResult notLoaded = test::runTidewell(sources, home.path(), brokenEnvironment);
  EXPECT_EQ(fetched.status, 0) << fetched.err;
  EXPECT_EQ(notLoaded.status, 0) << notLoaded.err;
  EXPECT_NE(notLoaded.out.find("folder  "), std::string::npos) << notLoaded.out;
  EXPECT_NE(notLoaded.out.find("failed: the network library could not be loaded ("),
            std::string::npos)
      << notLoaded.out;
  EXPECT_EQ(fetched.out.find("network library"), std::string::npos) << fetched.out;
  EXPECT_NE(fetched.out.find("failed: "), std::string::npos) << fetched.out;
}

// The folder above does break a program that needs those libraries: the desktop program.
TEST(StartUpTest, TheDesktopProgramIsTheOneThatLoadsThem) {
  const fs::path desktop = fs::path(TIDEWELL_BINARY).parent_path() / "tidewell-desktop";
  if (!fs::exists(desktop)) GTEST_SKIP() << "built without the desktop application";
  BrokenDesktopLibraries broken;
  const std::string run = "env LD_LIBRARY_PATH='" + broken.environment().at("LD_LIBRARY_PATH") +
                          "' '" + desktop.string() + "' --version >/dev/null 2>&1";
  int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 127);  // the loader's answer for a library it cannot load
}

// A picture needs Cairo and Pango, never the toolkit.
TEST(StartUpTest, RenderRunsWhenOnlyTheToolkitCannotBeLoaded) {
  const fs::path renderer = fs::path(TIDEWELL_BINARY).parent_path() / "tidewell-render";
  if (!fs::exists(renderer)) GTEST_SKIP() << "built without Cairo";
  test::TempDir home, out;
  BrokenDesktopLibraries broken(false);
  const std::string picture = out.file("timeline.png");
  test::CliResult result =
      test::runTidewell({"render", "--store", test::fixture("stores/vdir"), "--layout", "vdir",
                         "--now", "2030-03-14T09:00:00", "--out", picture},
                        home.path(), broken.environment());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(test::readText(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace tw
