// Broken input and a configuration folder that cannot be written never flood the log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UnprivilegedChild.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

std::size_t lineCount(const std::string& text) {
  // Counts line ends, so a last line without one is not included.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character further on, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(LogFloodTest, AFileOfUnclosedBeginLinesLogsEachKindOfProblemTenTimes) {
  test::TempDir home, store;
  std::string text = "BEGIN:VCALENDAR\r\n";
  // Even steps open a VEVENT and odd ones a VTODO, 150000 of each, and none is closed.
  for (int i = 0; i < 300000; ++i) text += i % 2 ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
  store.write("work/flood.ics", text);
  store.write(
      "work/fine.ics",
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:fine\r\nSUMMARY:Fine\r\n"
      "DTSTART:20300314T100000Z\r\nDTEND:20300314T110000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  test::CliResult result = test::runTidewell(
      {"list", "--store", store.path(), "--now", "2030-03-14T09:00:00Z"}, home.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Fine"), std::string::npos) << "the other file is read as ever";
  // Thirty lines leave room for several kinds of problem at ten lines each, while one line per
  // unclosed BEGIN would run to hundreds of thousands. The next check wants a line that sums up
  // what was held back.
  EXPECT_LE(lineCount(result.err), 30u) << result.err.substr(0, 2000);
  EXPECT_GE(occurrences(result.err, " more like this)"), 1u) << result.err.substr(0, 2000);
}

TEST(LogFloodTest, AConfigurationFolderThatCannotBeWrittenLogsNothingForAList) {
  test::TempDir home, store;
  // The list makes calendar settings records on first use; they stay in memory, as the list
  // never writes the settings file.
  store.write("birthdays/x.ics", "");
  store.write("work/x.ics", "");
  store.write("home/x.ics", "");
  // The other user needs read and search rights on home and the store, so that the unwritable
  // .config is the only obstacle the list meets.
  fs::permissions(home.path(), fs::perms(0755));
  fs::create_directories(home.file(".config"));
  fs::permissions(home.file(".config"), fs::perms(0555));  // no tidewell folder can be made
  fs::permissions(store.path(), fs::perms(0755));
  for (const char* folder : {"birthdays", "work", "home"})
    fs::permissions(store.file(folder), fs::perms(0755));
  // As a user without privileges, who cannot write there (root could).
  if (!test::unprivilegedCanRunTidewell())
    GTEST_SKIP() << "the unprivileged user cannot start " << TIDEWELL_BINARY;
  std::string err;
  int status = test::runUnprivileged(
      [&](std::string& output) {
        test::CliResult result = test::runTidewell({"list", "--store", store.path()}, home.path());
        // Hands the list's error output back to the parent, where it arrives in err. The exit code
        // 4 marks a list that failed.
        output = result.err;
        return result.status == 0 ? 0 : 4;
      },
      err);
  ASSERT_NE(status, -1) << "no pipe to the child";
  // A child ended by a signal has no exit code, so WIFEXITED is checked before WEXITSTATUS is
  // used.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  EXPECT_EQ(occurrences(err, "could not be written"), 0u) << err;
  EXPECT_EQ(err, "");
  fs::permissions(home.file(".config"), fs::perms(0755));
}

}  // namespace
}  // namespace tw
