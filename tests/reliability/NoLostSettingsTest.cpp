#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "base/DefaultsStore.h"
#include "base/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// A child writes the store in a tight loop and is killed with SIGKILL at random moments; after
// every kill the file parses and holds one whole write, never a torn or empty one.
TEST(NoLostSettings, KilledWriterNeverLeavesABrokenFile) {
  test::TempDir dir;
  const std::string path = dir.file("tidewell/preferences.plist");
  std::filesystem::create_directories(dir.file("tidewell"));
  {
    DefaultsStore seed(path);
    seed.setString("userChoice", "kept");
  }
  std::mt19937 random(12345);
  long long lastSeen = 0;
  for (int round = 0; round < 100; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execl(TIDEWELL_HAMMER, TIDEWELL_HAMMER, path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

    auto contents = readPropertyListFile(path);
    ASSERT_TRUE(contents.has_value()) << "round " << round << ": the file does not parse";
    EXPECT_EQ((*contents)["userChoice"].asString(), "kept") << "round " << round;
    const PlistValue& record = (*contents)["hammer"];
    if (record.isDictionary()) {
      long long n = record["n"].asInteger();
      EXPECT_EQ(record["copy"].asInteger(), n) << "round " << round;
      EXPECT_EQ(record["text"].asString().size(), static_cast<std::size_t>(2000 + n % 4000));
      lastSeen = n;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt")) << "round " << round;
  }
  EXPECT_GT(lastSeen, 0);
  // The next start reads what the last write left.
  DefaultsStore next(path);
  EXPECT_EQ(next.stringForKey("userChoice"), std::optional<std::string>("kept"));
}

}  // namespace
}  // namespace tw
