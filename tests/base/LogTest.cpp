/*
 * Checks the log at two levels: the bytes that reach standard error, and the bare messages a
 * LogCapture collects in their place. For the first, the process's standard error is pointed at a
 * file, which is read back after the redirection has ended. The LogCap tests then count captured
 * lines to show how repeats of one wording are held back, per scope and per thread.
 */
#include "base/Log.h"
#include "base/LogCap.h"
#include "base/LogCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// Sends standard error to a file while alive.
class StderrToFile {
 public:
  // Flushes first so that earlier output still goes to the old target, then keeps a duplicate of
  // that target. After dup2 descriptor 2 refers to the file by itself, so closing the FILE does
  // not end the redirection.
  explicit StderrToFile(const std::string& path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    std::fclose(file);
  }
  // The flush has to come before dup2, or text still buffered would land on the restored standard
  // error. Closing the duplicate keeps descriptors from leaking.
  ~StderrToFile() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  // Owned duplicate of the original standard error, closed by the destructor.
  int saved_;
};

// A final newline adds no empty element: "a\nb\n" gives two lines, so sizes below equal the number
// of messages.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Log, WritesOneStampedLinePerMessageOnStandardError) {
  test::TempDir dir;
  std::string path = dir.file("stderr");
  {
    // The inner block ends the redirection before the file is read, so failures reported
    // afterwards show up on the real standard error.
    StderrToFile redirect(path);
    NSLog("Could not read line 3");
    NSLog("two\nlines");
  }
  auto lines = linesOf(test::readText(path));
  ASSERT_EQ(lines.size(), 2u);
  const std::string pid = std::to_string(getpid());
  std::regex stamped(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} tidewell\[)" + pid +
                     R"(\] (.*))");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, stamped)) << lines[0];
  EXPECT_EQ(match[1], "Could not read line 3");
  ASSERT_TRUE(std::regex_match(lines[1], match, stamped)) << lines[1];
  // The line break was written as a backslash and an n, which keeps one message on one line.
  EXPECT_EQ(match[1], "two\\nlines");
}

TEST(Log, LinesFromManyThreadsNeverInterleave) {
  test::TempDir dir;
  std::string path = dir.file("stderr");
  {
    StderrToFile redirect(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < 200; ++i)
          NSLog("thread " + std::to_string(t) + " message " + std::string(100, 'x'));
      });
    for (auto& thread : threads) thread.join();
  }
  auto lines = linesOf(test::readText(path));
  // 8 threads with 200 messages each. A torn or merged line would change this count or fail the
  // pattern below.
  ASSERT_EQ(lines.size(), 1600u);
  std::regex whole(R"(.* tidewell\[\d+\] thread \d message x{100})");
  for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

TEST(Log, CaptureReceivesTheBareMessagesAndStandardErrorNothing) {
  test::TempDir dir;
  std::string path = dir.file("stderr");
  {
    StderrToFile redirect(path);
    LogCapture capture;
    NSLog("gettimeofday returned -1: Bad address");
    NSLog("second");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"gettimeofday returned -1: Bad address", "second"}));
    EXPECT_TRUE(capture.contains("second"));
    // A part of a message is not enough: contains compares whole messages.
    EXPECT_FALSE(capture.contains("sec"));
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
  }
  EXPECT_EQ(test::readText(path), "");
}

TEST(LogCap, EachWordingIsWrittenTenTimesThenCountedOnceTheScopeEnds) {
  // Declared before the cap, so it is still there to receive the counts written when the cap's
  // scope ends.
  LogCapture log;
  {
    LogCap perFile;
    for (int i = 0; i < 150; ++i) NSLog("Have a BEGIN:VEVENT while reading an event.");
    // The same wording with other arguments counts as the same message.
    for (int i = 0; i < 12; ++i)
      NSLog("Unknown parameter in the recurring rule: 'X" + std::to_string(i) + "'.");
    NSLog("Expect a valid day name.  Got: 'QQ'.");
    // 10 of the 150, 10 of the 12 and the single one make 21.
    EXPECT_EQ(log.lines().size(), 21u) << "nothing more while the file is read";
  }
  // Two counts are added, 150 - 10 = 140 and 12 - 10 = 2, in the order the wordings first
  // appeared. The wording seen once gets none.
  ASSERT_EQ(log.lines().size(), 23u);
  EXPECT_EQ(log.lines()[0], "Have a BEGIN:VEVENT while reading an event.");
  EXPECT_EQ(log.lines()[19], "Unknown parameter in the recurring rule: 'X9'.");
  EXPECT_EQ(log.lines()[20], "Expect a valid day name.  Got: 'QQ'.");
  EXPECT_EQ(log.lines()[21], "(140 more like this)");
  EXPECT_EQ(log.lines()[22], "(2 more like this)");

  // The next file starts afresh; outside a scope nothing is capped.
  log.clear();
  {
    LogCap nextFile;
    for (int i = 0; i < 10; ++i) NSLog("Have a BEGIN:VEVENT while reading an event.");
  }
  for (int i = 0; i < 20; ++i) NSLog("Have a BEGIN:VEVENT while reading an event.");
  // 10 from the scope, which reached the limit without passing it and so adds no count, and 20
  // uncapped ones.
  EXPECT_EQ(log.lines().size(), 30u);
}

TEST(LogCap, CountsOnlyTheThreadThatReadsTheFile) {
  LogCapture log;
  LogCap perFile;
  for (int i = 0; i < 15; ++i) NSLog("mine");
  std::thread other([] {
    for (int i = 0; i < 15; ++i) NSLog("theirs");
  });
  other.join();
  // 10 of "mine" and all 15 of "theirs". The cap is still alive, so the count of the 5 held back
  // is not written yet.
  EXPECT_EQ(log.lines().size(), 25u);
}

// A run of digits becomes one #, so 12 gives # and not ##, and quoted text is emptied. The lone
// apostrophe in the last case opens no quotation and stays.
TEST(LogCap, WordingsIgnoreArgumentsButKeepTheirText) {
  EXPECT_EQ(Log::wordingOf("Preferences could not be written to /a/b1: Permission denied"),
            "Preferences could not be written to /a/b#: Permission denied");
  EXPECT_EQ(Log::wordingOf("Got: 'MO' and \"x\" (3 of 12)"), "Got: '' and \"\" (# of #)");
  EXPECT_EQ(Log::wordingOf("%@'s Birthday"), "%@'s Birthday");
}

}  // namespace
}  // namespace tw
