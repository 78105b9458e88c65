/*
 * Checks how files are read, folders listed and folder trees walked, using real files, named pipes
 * and links made in a temporary folder. Plain reads and listings come first, then the details they
 * report about what they touched. The walk tests compare complete sequences of entries, so a
 * change of order fails as surely as a lost entry. The tests on kernel file systems skip a mount
 * that is absent, so they check less on some machines.
 */
#include "base/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "base/FolderWalk.h"
#include "base/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

TEST(FileSystem, ReadsRegularFilesOnlyAndListsInByteOrder) {
  test::TempDir dir;
  dir.write("b.ics", "two");
  dir.write("a.ics", "one");
  dir.write("B.ics", "three");
  // A plain open of a pipe for reading waits for a writer. None exists here, so such an open would
  // hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(dir.file("fifo.ics").c_str(), 0600), 0);

  EXPECT_EQ(FileSystem::readFile(dir.file("a.ics")), std::optional<std::string>("one"));
  EXPECT_EQ(FileSystem::readFile(dir.file("fifo.ics")), std::nullopt);  // never blocks
  EXPECT_EQ(FileSystem::readFile(dir.file("missing.ics")), std::nullopt);
  EXPECT_EQ(FileSystem::readFile(dir.path()), std::nullopt);
  // The file holds 3 bytes, and with a limit of 2 the read is refused as a whole; no shortened
  // text comes back.
  EXPECT_EQ(FileSystem::readFile(dir.file("a.ics"), 2), std::nullopt);  // above the limit

  // Byte order puts 'B' (0x42) before 'a' (0x61). The pipe is listed although it cannot be read.
  std::vector<std::string> expected = {"B.ics", "a.ics", "b.ics", "fifo.ics"};
  EXPECT_EQ(FileSystem::listDirectory(dir.path()), expected);
}

// A reader that opens every file learns what it opened from the open file, so a listing need
// not look the regular files up first; folders, links and special files still are.
TEST(FileSystem, AReadSaysWhatWasOpenedAndAListingNeedNotLookUpRegularFiles) {
  test::TempDir dir;
  dir.write("a.ics", "one");
  dir.write("sub/b.ics", "two");
  ASSERT_EQ(::mkfifo(dir.file("fifo.ics").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.file("a.ics"), dir.file("link.ics"));

  struct Case {
    std::string path;
    std::uint64_t maxBytes;
    bool read;
    FileInfo::Type type;
  } cases[] = {
      {dir.file("a.ics"), 100, true, FileInfo::Type::Regular},
      {dir.file("a.ics"), 2, false, FileInfo::Type::Regular},  // too large: its size tells why
      {dir.file("fifo.ics"), 100, false, FileInfo::Type::Other},
      {dir.file("missing.ics"), 100, false, FileInfo::Type::Missing},
      {dir.path(), 100, false, FileInfo::Type::Directory},
  };
  // Looked up by path to serve as the reference: the inode and time that readFile reports from the
  // open file must agree with it.
  const FileInfo a = FileSystem::info(dir.file("a.ics"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.maxBytes));
    FileInfo opened;
    // No file here has 99 bytes, so a size that readFile left untouched cannot pass for the 3
    // bytes of a.ics.
    opened.size = 99;
    EXPECT_EQ(FileSystem::readFile(c.path, c.maxBytes, &opened).has_value(), c.read);
    EXPECT_EQ(opened.type, c.type);
    if (c.type == FileInfo::Type::Regular) {
      EXPECT_EQ(opened.size, 3u);
      EXPECT_EQ(opened.inode, a.inode);
      EXPECT_EQ(opened.modifiedNanoseconds, a.modifiedNanoseconds);
    }
  }

  std::map<std::string, DirectoryEntry> entries;
  for (DirectoryEntry& entry : FileSystem::readDirectory(dir.path(), 0, false))
    entries[entry.name] = entry;
  // These are a.ics, fifo.ics, link.ics and sub; sub/b.ics is not among them because a listing
  // does not descend.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_FALSE(entries["a.ics"].lookedUp);
  EXPECT_EQ(entries["a.ics"].info.type, FileInfo::Type::Regular);
  // The type is known but the inode is still 0, so a caller must check lookedUp before relying on
  // such details.
  EXPECT_EQ(entries["a.ics"].info.inode, 0u);
  for (const char* looked : {"sub", "fifo.ics", "link.ics"}) EXPECT_TRUE(entries[looked].lookedUp);
  EXPECT_EQ(entries["sub"].info.type, FileInfo::Type::Directory);
  EXPECT_EQ(entries["fifo.ics"].info.type, FileInfo::Type::Other);
  EXPECT_EQ(entries["link.ics"].info.inode, a.inode);  // the link followed
  for (const DirectoryEntry& entry : FileSystem::readDirectory(dir.path()))
    EXPECT_TRUE(entry.lookedUp) << entry.name;
}

// Folders listed ahead, side by side, give the walk exactly what listing as it goes gives: the
// same entries in the same order, links followed once, loops cut, special files left out.
TEST(FileSystem, AWalkOfFoldersListedAheadMeetsWhatAPlainWalkMeets) {
  test::TempDir dir;
  for (const char* file : {"a/1.ics", "a/2.ics", "a/deep/er/3.ics", "b/4.ics", "b/x/5.ics",
                           "c/6.ics", "c/.hidden/7.ics"})
    dir.write(file, "x");
  // Leads back to the parent of a, b and c. A walk that did not remember visited folders would go
  // round through a/loop/a/loop.
  std::filesystem::create_directory_symlink(dir.path(), dir.file("a/loop"));
  std::filesystem::create_directory_symlink(dir.file("b/x"), dir.file("c/alias"));
  std::filesystem::create_symlink(dir.file("a/1.ics"), dir.file("c/one.ics"));
  ASSERT_EQ(::mkfifo(dir.file("b/fifo.ics").c_str(), 0600), 0);

  // Turns a walk into text, one string per entry with path, depth and kind, so two walks can be
  // compared with a single ==.
  auto walked = [&](bool ahead, unsigned threads) {
    FolderWalk walk;
    walk.setThreads(threads);
    walk.setFilesLookedUp(false);
    // Deliberately a different order from the walk below: the order of listing ahead must not show
    // in the result.
    if (ahead) walk.listAhead({dir.file("c"), dir.file("a"), dir.file("b")});
    std::vector<std::string> met;
    // One FolderWalk serves all three folders, so what the first walk reached through the loop
    // counts as visited in the later ones.
    for (const char* folder : {"a", "b", "c"})
      walk.walk(dir.file(folder), [&](const FolderWalk::Entry& entry) {
        met.push_back(entry.path + " " + std::to_string(entry.depth) +
                      (entry.info.type == FileInfo::Type::Directory ? " folder" : " file"));
        return true;
      });
    return met;
  };
  const std::vector<std::string> plain = walked(false, 1);
  EXPECT_EQ(plain.size(), 17u);  // b and c are met through the loop first
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(walked(true, threads), plain);
  }
}

TEST(FileSystem, PseudoFileSystemsAreKnownByTheirTypeAndNeverWalked) {
  test::TempDir dir;
  EXPECT_EQ(FileSystem::pseudoFileSystem(dir.path()), "");
  struct Case {
    const char* folder;
    const char* kind;
  } cases[] = {
      {"/proc", "proc"}, {"/proc/self", "proc"}, {"/sys", "sysfs"}, {"/dev/pts", "devpts"}};
  for (const auto& c : cases) {
    if (!FileSystem::isDirectory(c.folder)) continue;  // not mounted in this container
    EXPECT_EQ(FileSystem::pseudoFileSystem(c.folder), c.kind) << c.folder;
  }
  // A store whose folder, or a link in it, leads into proc, sys or dev reads nothing there.
  dir.write("store/work/a.ics", "x");
  for (const char* target : {"/proc/self", "/sys/kernel", "/dev"}) {
    if (!FileSystem::isDirectory(target)) continue;
    // The link of the previous round must go, since creating a link over an existing name throws.
    // On the first round there is none, which remove accepts.
    std::filesystem::remove(dir.file("store/link"));
    std::filesystem::create_directory_symlink(target, dir.file("store/link"));
    LogCapture log;
    std::vector<std::string> met;
    FolderWalk().walk(dir.file("store"), [&](const FolderWalk::Entry& entry) {
      met.push_back(entry.path);
      return true;
    });
    // The trailing slash matters: the link itself may be met, but nothing beneath it.
    for (const std::string& path : met)
      EXPECT_EQ(path.find(dir.file("store/link/")), std::string::npos) << path;
    // The capture is new in each round, so this is one message per target, and it must name the
    // link in the store.
    ASSERT_EQ(log.lines().size(), 1u) << target;
    EXPECT_NE(log.lines()[0].find(dir.file("store/link")), std::string::npos) << log.lines()[0];

    std::size_t walked = 0;
    // Here the walk starts at the target itself rather than reaching it by a link. The comma
    // expression counts the entry and then returns true.
    FolderWalk().walk(target, [&](const FolderWalk::Entry&) { return ++walked, true; });
    EXPECT_EQ(walked, 0u) << target;
  }
}

TEST(FileSystem, ExpandsTilde) {
  // A fixed HOME makes the expected path independent of who runs the test. A tilde is expanded at
  // the start of a path, not at its end.
  test::ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(FileSystem::expandTilde("~/.contacts"), "/home/someone/.contacts");
  EXPECT_EQ(FileSystem::expandTilde("/abs/~"), "/abs/~");
  EXPECT_EQ(FileSystem::join("/a/", "b"), "/a/b");
}

}  // namespace
}  // namespace tw
