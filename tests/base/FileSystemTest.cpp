#include "base/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

TEST(FileSystem, ReadsRegularFilesOnlyAndListsInByteOrder) {
  test::TempDir dir;
  dir.write("b.ics", "two");
  dir.write("a.ics", "one");
  dir.write("B.ics", "three");
  ASSERT_EQ(::mkfifo(dir.file("fifo.ics").c_str(), 0600), 0);

  EXPECT_EQ(FileSystem::readFile(dir.file("a.ics")), std::optional<std::string>("one"));
  EXPECT_EQ(FileSystem::readFile(dir.file("fifo.ics")), std::nullopt);  // never blocks
  EXPECT_EQ(FileSystem::readFile(dir.file("missing.ics")), std::nullopt);
  EXPECT_EQ(FileSystem::readFile(dir.path()), std::nullopt);
  EXPECT_EQ(FileSystem::readFile(dir.file("a.ics"), 2), std::nullopt);  // above the limit

  std::vector<std::string> expected = {"B.ics", "a.ics", "b.ics", "fifo.ics"};
  EXPECT_EQ(FileSystem::listDirectory(dir.path()), expected);
}

TEST(FileSystem, ExpandsTilde) {
  test::ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(FileSystem::expandTilde("~/.contacts"), "/home/someone/.contacts");
  EXPECT_EQ(FileSystem::expandTilde("/abs/~"), "/abs/~");
  EXPECT_EQ(FileSystem::join("/a/", "b"), "/a/b");
}

}  // namespace
}  // namespace tw
