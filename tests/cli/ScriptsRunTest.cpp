// scripts/run keeps standard output for Tidewell: its set-up and build talk on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Makes one shell word of the text. A quote inside closes the quoting, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'; an empty text becomes ''.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(ScriptsRunTest, ListJsonOnStandardOutputParsesAsJson) {
  if (!fs::exists("/usr/bin/dpkg-query")) GTEST_SKIP() << "scripts/setup needs a Debian system";
  test::TempDir home;
  // The fixtures lie two levels below the top of the source tree, where scripts/run is found.
  std::string top = fs::weakly_canonical(fs::path(TIDEWELL_FIXTURES) / "../..").string();
  std::string build = fs::path(TIDEWELL_BINARY).parent_path().string();
  std::string out = home.file("out"), err = home.file("err");
  // The configured build of these tests is only brought up to date, not configured again.
  std::string command = "cd " + shellQuoted(home.path()) +
                        " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + shellQuoted(home.path()) +
                        " XDG_CONFIG_HOME=" + shellQuoted(home.file(".config")) +
                        " TZ=Europe/Berlin LC_ALL=C" + " TIDEWELL_BUILD_DIR=" + shellQuoted(build) +
                        " bash " + shellQuoted(top + "/scripts/run") + " list --json --store " +
                        shellQuoted(test::fixture("cli/vdir")) + " --now 2030-03-14T09:00:00 >" +
                        shellQuoted(out) + " 2>" + shellQuoted(err) + " </dev/null";
  // The status is 0 only if the shell ran and cd and the script both succeeded; on failure the
  // captured standard error is shown.
  int status = std::system(command.c_str());
  ASSERT_EQ(status, 0) << test::readText(err);
  std::string text = test::readText(out);
  // With exceptions turned off, bad JSON gives a discarded value. One line of build output ahead
  // of the array is enough to cause that.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << text.substr(0, 500);
  ASSERT_TRUE(parsed.is_array());
  EXPECT_FALSE(parsed.empty());
  EXPECT_EQ(parsed[0]["title"], "Breakfast meeting");
}

}  // namespace
}  // namespace tw
