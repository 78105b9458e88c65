/*
 * Checks a key-value store that lays set values over registered defaults and saves only the set
 * ones to a property list file. The fixture gives a test its own folder, and onDisk() reads the
 * file without going through a store, so what a store remembers and what it has written can be
 * compared. A write merges the store's own changes into what the file holds at that moment, which
 * is how several stores and processes share one file. Damaged, unopenable and linked files are
 * covered by checking the file, the values in memory and the captured log together.
 */
#include "base/DefaultsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "base/FileSystem.h"
#include "base/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UnprivilegedChild.h"

namespace tw {
namespace {

using test::readText;
using test::ScopedEnv;
using test::TempDir;

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class DefaultsStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order. The folders config/tidewell do not exist yet, which leaves the store to make them on
  // its first write.
  std::string path = dir.file("config/tidewell/preferences.plist");

  // A missing or unreadable file gives a none value, so a lookup in it fails the expectation
  // instead of dereferencing an empty optional.
  PlistValue onDisk() const {
    auto value = readPropertyListFile(path);
    return value ? *value : PlistValue();
  }
  std::vector<std::string> folderNames() const {
    return FileSystem::listDirectory(dir.file("config/tidewell"));
  }
};

TEST_F(DefaultsStoreTest, StoredValuesComeBeforeRegisteredOnes) {
  DefaultsStore store;  // in memory
  store.registerDefaults({{"n", PlistValue::integer(5)}, {"s", PlistValue::string("reg")}});
  EXPECT_EQ(store.integerForKey("n"), 5);
  store.setInteger("n", 9);
  EXPECT_EQ(store.integerForKey("n"), 9);
  store.registerDefaults({{"n", PlistValue::integer(6)}});  // registering again changes nothing
  EXPECT_EQ(store.integerForKey("n"), 9);
  store.removeObject("n");
  // 6 and not 5: the second registration did replace the registered value, but the stored 9 hid it
  // until it was removed.
  EXPECT_EQ(store.integerForKey("n"), 6);
  EXPECT_EQ(store.stringForKey("s"), "reg");
}

TEST_F(DefaultsStoreTest, TypedReadsAndTheirAbsentValues) {
  DefaultsStore store;
  EXPECT_EQ(store.integerForKey("none"), 0);
  EXPECT_FALSE(store.boolForKey("none"));
  EXPECT_EQ(store.floatForKey("none"), 0.0f);
  EXPECT_FALSE(store.stringForKey("none"));
  EXPECT_FALSE(store.dataForKey("none"));
  EXPECT_TRUE(store.dictionaryForKey("none").empty());
  EXPECT_FALSE(store.colourForKey("none"));
  EXPECT_TRUE(store.objectForKey("none").isNone());

  store.setFloat("f", 0.8f);
  EXPECT_EQ(store.floatForKey("f"), 0.8f);
  EXPECT_EQ(store.objectForKey("f").asReal(), 0.8);  // kept as 0.8, not 0.800000011920929
  store.setString("text", "12abc");
  // The number at the start of the text is read and the rest ignored.
  EXPECT_EQ(store.integerForKey("text"), 12);
  // Text is not converted to data, unlike the conversions between text, numbers and booleans here.
  EXPECT_FALSE(store.dataForKey("text"));
  store.setBool("b", true);
  EXPECT_EQ(store.integerForKey("b"), 1);
  // A boolean reads as the text of its number, not as "true".
  EXPECT_EQ(store.stringForKey("b"), "1");
  store.setInteger("i", -3);
  EXPECT_EQ(store.stringForKey("i"), "-3");
  EXPECT_TRUE(store.boolForKey("i"));
  EXPECT_EQ(store.floatForKey("i"), -3.0f);
  store.setObject("big", PlistValue::real(1e300));
  // 1e300 is far above the largest float, about 3.4e38, so narrowing gives infinity.
  EXPECT_TRUE(std::isinf(store.floatForKey("big")));
  store.setColour("c", Colour::rgb(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(store.colourForKey("c"), Colour::rgb(0.1, 0.2, 0.3, 0.4));
  store.setObject("c2", PlistValue::data("junk"));
  // The value has the right kind, data, but its bytes are not a colour archive, so the read gives
  // nothing.
  EXPECT_FALSE(store.colourForKey("c2"));
  store.setObject("d", PlistValue::dictionary({{"k", PlistValue::integer(1)}}));
  EXPECT_EQ(store.dictionaryForKey("d").size(), 1u);
  EXPECT_TRUE(store.dictionaryForKey("i").empty());
  store.setObject("gone", PlistValue());  // none removes
  EXPECT_TRUE(store.objectForKey("gone").isNone());
}

TEST_F(DefaultsStoreTest, PersistsOnlyWhatWasSetAsXml) {
  {
    DefaultsStore store(path);
    store.registerDefaults({{"registered", PlistValue::integer(1)}});
    EXPECT_FALSE(FileSystem::exists(path));  // nothing written until something is set
    store.setInteger("HoursLookAheadValue", 24);
    store.setColour("pData3", Colour::rgb(1, 0, 0));
    store.setObject("toDoSwatchRect", PlistValue::string("{{1, 2}, {3, 4}}"));
  }
  std::string text = readText(path);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  // Registered defaults must stay out of the file; once saved, they would count as set values and
  // hide a default registered differently later.
  EXPECT_EQ(text.find("registered"), std::string::npos);
  PlistValue disk = onDisk();
  EXPECT_EQ(disk["HoursLookAheadValue"], PlistValue::integer(24));
  EXPECT_EQ(disk["pData3"].kind(), PlistValue::Kind::Data);

  DefaultsStore again(path);
  EXPECT_EQ(again.integerForKey("HoursLookAheadValue"), 24);
  EXPECT_EQ(again.colourForKey("pData3"), Colour::rgb(1, 0, 0));
  EXPECT_EQ(again.stringForKey("toDoSwatchRect"), "{{1, 2}, {3, 4}}");
}

TEST_F(DefaultsStoreTest, WritesAtomicallyLeavingNoTemporaryFile) {
  DefaultsStore store(path);
  for (int i = 0; i < 20; ++i) store.setString("key" + std::to_string(i), std::string(1000, 'x'));
  // The lock file stays beside the preferences after the writes. A temporary file left by one of
  // the twenty writes would appear as a further name.
  EXPECT_EQ(folderNames(),
            (std::vector<std::string>{"preferences.plist", "preferences.plist.lock"}));
  PlistValue disk = onDisk();
  EXPECT_EQ(disk.asDictionary().size(), 20u);
  EXPECT_EQ(disk["key19"].asString(), std::string(1000, 'x'));
}

TEST_F(DefaultsStoreTest, TheFileIsTheOwnersAloneEvenWhenItWasReadableByOthers) {
  // It may hold a subscription's address, which grants access to someone's calendar.
  DefaultsStore store(path);
  store.setString("first", "1");
  // Loosens the mode behind the store's back. A write that kept the existing permissions would
  // leave 0644, while the next one has to bring back 0600.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  store.setString("second", "2");
  struct stat written {};
  ASSERT_EQ(::stat(path.c_str(), &written), 0);
  EXPECT_EQ(written.st_mode & 0777, 0600u);
}

TEST_F(DefaultsStoreTest, DefaultPathFollowsXdgConfigHome) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", dir.file("xdg"));
    EXPECT_EQ(DefaultsStore::defaultPath(), dir.file("xdg") + "/tidewell/preferences.plist");
  }
  {
    // HOME points into the test's folder, so the fallback to .config is predictable and does not
    // touch the real settings.
    ScopedEnv home("HOME", dir.path());
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DefaultsStore::defaultPath(), dir.file(".config/tidewell/preferences.plist"));
    // This guard shares its variable with the one above. Locals are destroyed in reverse order, so
    // the earlier guard acts last.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/folder");  // ignored, as XDG says
    EXPECT_EQ(DefaultsStore::defaultPath(), dir.file(".config/tidewell/preferences.plist"));
  }
}

TEST_F(DefaultsStoreTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
  // Cut off before the closing tags, so it begins like a property list but does not parse.
  const std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
  dir.write("config/tidewell/preferences.plist", garbage);
  {
    // Must exist before the store, because the constructor reads the file and logs the failure.
    LogCapture log;
    DefaultsStore store(path);
    store.registerDefaults({{"HoursLookAheadValue", PlistValue::integer(168)}});
    EXPECT_EQ(store.integerForKey("HoursLookAheadValue"), 168);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Preferences file " + path + " could not be read; kept it as " +
                                  path + ".corrupt and started from the defaults");
    EXPECT_EQ(readText(path + ".corrupt"), garbage);
    // The bad file was moved, not copied, so nothing is at the path until the next value is set.
    EXPECT_FALSE(FileSystem::exists(path));
    // Writes a new, readable file, which the following block opens.
    store.setInteger("fullScreenMode", 2);
  }
  {
    LogCapture log;
    DefaultsStore store(path);  // the next start reads the new file quietly
    EXPECT_EQ(store.integerForKey("fullScreenMode"), 2);
    EXPECT_TRUE(log.lines().empty());
  }
  // A second bad file never replaces the first kept copy.
  const std::string notADictionary = writePropertyListXml(PlistValue::array());
  // This is well-formed XML, but its root is an array. A root that is not a dictionary is treated
  // like a file that cannot be parsed, and since .corrupt is taken the copy goes to .corrupt.2.
  dir.write("config/tidewell/preferences.plist", notADictionary);
  {
    LogCapture log;
    DefaultsStore store(path);
    // This store registers no defaults, so the absent key reads as 0.
    EXPECT_EQ(store.integerForKey("fullScreenMode"), 0);
    EXPECT_TRUE(log.contains("Preferences file " + path + " could not be read; kept it as " + path +
                             ".corrupt.2 and started from the defaults"));
  }
  EXPECT_EQ(readText(path + ".corrupt"), garbage);
  EXPECT_EQ(readText(path + ".corrupt.2"), notADictionary);
}

TEST_F(DefaultsStoreTest, FileThatTurnsBadLaterIsKeptBeforeTheNextWrite) {
  DefaultsStore store(path);
  store.setInteger("a", 1);
  dir.write("config/tidewell/preferences.plist", "garbage");
  LogCapture log;
  // Setting a value reads the file again in order to merge into it. That is when the garbage is
  // found, and it has to be moved aside before the write replaces it.
  store.setInteger("b", 2);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(readText(path + ".corrupt"), "garbage");
  EXPECT_EQ(onDisk()["b"], PlistValue::integer(2));
}

TEST_F(DefaultsStoreTest, WriteFailureIsReportedAndKeptInMemory) {
  // A plain file in the folder's place makes the write fail for root too, which permission bits
  // would not.
  dir.write("config/tidewell", "a file where the folder should be");
  LogCapture log;
  DefaultsStore store(path);
  store.setInteger("a", 1);
  EXPECT_EQ(store.integerForKey("a"), 1);
  EXPECT_FALSE(store.synchronize());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].rfind("Preferences could not be written to " + path, 0), 0u);
}

TEST_F(DefaultsStoreTest, EachKindOfWriteFailureIsLoggedOncePerRun) {
  dir.write("config/tidewell", "a file where the folder should be");
  LogCapture log;
  DefaultsStore store(path);
  // Twelve writes and one synchronize fail for the same reason, yet only one line is logged; the
  // values still apply in memory.
  for (int i = 0; i < 12; ++i) store.setInteger("key" + std::to_string(i), i);
  EXPECT_FALSE(store.synchronize());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(store.integerForKey("key11"), 11);
}

TEST_F(DefaultsStoreTest, AFileThatCannotBeOpenedIsLeftAsItIsAndChangesStayInMemory) {
  const std::string settings = writePropertyListXml(
      PlistValue::dictionary({{"HoursLookAheadValue", PlistValue::integer(5)}}));
  dir.write("config/tidewell/preferences.plist", settings);
  // The folders are opened to other users so that only the file's own 0600 mode stands in the way.
  // With the folder writable, replacing the file by a rename would succeed, so the store itself
  // must decline to write.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(dir.file("config"), std::filesystem::perms(0777));
  std::filesystem::permissions(dir.file("config/tidewell"), std::filesystem::perms(0777));
  ::chmod(path.c_str(), 0600);  // another user's file
  // The block collects its findings in one string instead of using expectations, and the string is
  // compared after it returns.
  std::string answer = test::unprivileged([&] {
    struct stat st;
    // A folder above the temporary one may be closed to the unprivileged user; the test is then
    // skipped, as it could show nothing.
    if (::stat(path.c_str(), &st) != 0) return std::string("unreachable");
    LogCapture log;
    DefaultsStore store(path);
    store.registerDefaults({{"HoursLookAheadValue", PlistValue::integer(168)}});
    // Gives the registered 168, not the 5 in the file, which this user cannot read.
    std::string out = std::to_string(store.integerForKey("HoursLookAheadValue"));
    store.setInteger("HoursLookAheadValue", 24);
    store.setInteger("other", 1);
    out += " " + std::to_string(store.integerForKey("HoursLookAheadValue"));
    out += store.synchronize() ? " written" : " refused";
    // Read again after synchronize to show that a refused write does not drop the change.
    out += " " + std::to_string(store.integerForKey("HoursLookAheadValue"));
    for (const auto& line : log.lines()) out += "\n" + line;
    return out;
  });
  if (answer == "unreachable") GTEST_SKIP() << "the unprivileged user cannot reach " << path;
  // Two sets and a synchronize are refused, but the log holds one line for opening and one for
  // writing.
  EXPECT_EQ(answer,
            "168 24 refused 24\n"
            "Preferences file " +
                path +
                " cannot be opened (Permission denied); using the defaults, and changes apply "
                "until Tidewell quits\n"
                "Preferences are not written to " +
                path + ": it cannot be opened (Permission denied)");
  EXPECT_EQ(readText(path), settings) << "the user's settings are untouched";
  EXPECT_FALSE(FileSystem::exists(path + ".corrupt"));
}

TEST_F(DefaultsStoreTest, ASymbolicLinkStaysALinkAndItsTargetIsWritten) {
  namespace fs = std::filesystem;
  std::string target =
      dir.write("dotfiles/tidewell/preferences.plist",
                writePropertyListXml(PlistValue::dictionary({{"kept", PlistValue::integer(7)}})));
  fs::create_directories(dir.file("config/tidewell"));
  // A relative target is resolved from the link's own folder, so ../../ climbs out of
  // config/tidewell to the test's folder.
  fs::create_symlink("../../dotfiles/tidewell/preferences.plist", path);
  {
    DefaultsStore store(path);
    EXPECT_EQ(store.integerForKey("kept"), 7);
    store.setInteger("added", 8);
    EXPECT_TRUE(store.synchronize());
  }
  // Renaming a new file onto the link's path would replace the link with a plain file. The
  // replacement therefore has to happen at the resolved target, with the link text unchanged.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), "../../dotfiles/tidewell/preferences.plist");
  auto written = readPropertyListFile(target);
  ASSERT_TRUE(written);
  EXPECT_EQ((*written)["kept"].asInteger(), 7);
  EXPECT_EQ((*written)["added"].asInteger(), 8);
  // Any other name fails here, including a lock file beside the target.
  for (const auto& name : FileSystem::listDirectory(dir.file("dotfiles/tidewell")))
    EXPECT_EQ(name, "preferences.plist") << "no temporary file left";

  // A link that leads nowhere is an error, logged; the link is left and nothing is made.
  fs::remove(target);
  LogCapture log;
  DefaultsStore dangling(path);
  dangling.setInteger("added", 9);
  EXPECT_FALSE(dangling.synchronize());
  EXPECT_EQ(dangling.integerForKey("added"), 9);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_FALSE(fs::exists(target));
  // One line comes from opening and one from the first failed write; the failing synchronize adds
  // none.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0],
            "Preferences file " + path +
                " cannot be opened (it is a symbolic link to a file that does not "
                "exist); using the defaults, and changes apply until Tidewell quits");
}

TEST_F(DefaultsStoreTest, TwoStoresKeepEachOthersKeys) {
  DefaultsStore first(path);
  // Opened before either store writes, so neither learns of the other's keys by loading the file.
  // If a write replaced the file with the store's own view, the other's key would be lost.
  DefaultsStore second(path);
  first.setInteger("firstKey", 1);
  second.setInteger("secondKey", 2);
  first.setString("shared", "from first");
  // Removing an absent key must not disturb the keys that first has written.
  second.removeObject("nothing");
  PlistValue disk = onDisk();
  EXPECT_EQ(disk["firstKey"], PlistValue::integer(1));
  EXPECT_EQ(disk["secondKey"], PlistValue::integer(2));
  EXPECT_EQ(disk["shared"].asString(), "from first");

  EXPECT_EQ(first.integerForKey("secondKey"), 0);  // not seen until synchronize
  EXPECT_TRUE(first.synchronize());
  EXPECT_EQ(first.integerForKey("secondKey"), 2);
  // A removal reaches the file even for a key that the other store set.
  second.removeObject("firstKey");
  EXPECT_FALSE(onDisk().contains("firstKey"));
  EXPECT_TRUE(onDisk().contains("shared"));
}

TEST_F(DefaultsStoreTest, TwoStoresKeepEachOthersCalendarRecords) {
  auto record = [](const char* colour) {
    return PlistValue::dictionary({{"colour", PlistValue::string(colour)}});
  };
  {
    DefaultsStore seed(path);
    // Both stores load this record, so they start from the same dictionary.
    seed.setObject("pData10", PlistValue::dictionary({{"old", record("grey")}}));
  }
  DefaultsStore first(path);
  DefaultsStore second(path);
  // Changes one record by writing back the whole dictionary as this store sees it. The second
  // store's view need not contain calendarA, so the write has to merge record by record rather
  // than replace the key.
  auto setRecord = [](DefaultsStore& store, const std::string& key, const PlistValue& value) {
    PlistValue::Dictionary all = store.dictionaryForKey("pData10");
    all.insert_or_assign(key, value);
    store.setObject("pData10", PlistValue::dictionary(std::move(all)));
  };
  setRecord(first, "calendarA", record("red"));
  setRecord(second, "calendarB", record("blue"));
  // Written the way the calendar code writes: remove the key, then set the whole dictionary.
  PlistValue::Dictionary all = second.dictionaryForKey("pData10");
  all.insert_or_assign("old", record("green"));
  // Removing the key must not take along the record that first wrote: calendarA has to survive
  // this removal and the set that follows.
  second.removeObject("pData10");
  second.setObject("pData10", PlistValue::dictionary(all));

  PlistValue records = onDisk()["pData10"];
  EXPECT_EQ(records["calendarA"], record("red"));
  EXPECT_EQ(records["calendarB"], record("blue"));
  EXPECT_EQ(records["old"], record("green"));

  // A record removed by one store goes; the other's stay.
  PlistValue::Dictionary fewer = first.dictionaryForKey("pData10");
  // Only the record that was in first's view and is now missing counts as removed. A record known
  // just to the file, such as calendarB, is not deleted by its absence here.
  fewer.erase("calendarA");
  first.setObject("pData10", PlistValue::dictionary(fewer));
  records = onDisk()["pData10"];
  EXPECT_FALSE(records.contains("calendarA"));
  EXPECT_TRUE(records.contains("calendarB"));
  EXPECT_TRUE(first.synchronize());
  // The two are old and calendarB, the latter picked up by synchronize.
  EXPECT_EQ(first.dictionaryForKey("pData10").size(), 2u);
}

TEST_F(DefaultsStoreTest, ProcessesWritingAtOnceLoseNothing) {
  { DefaultsStore(path).setInteger("seed", 1); }
  const int kProcesses = 4, kKeys = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Opened after the fork, so each child has its own store and the processes meet only at the
      // file and its lock.
      DefaultsStore store(path);
      for (int k = 0; k < kKeys; ++k)
        store.setInteger("p" + std::to_string(p) + "k" + std::to_string(k), k);
      // _exit skips destructors, so the child does not remove the shared temporary folder or go on
      // to run further tests. The store's destructor is skipped too, so each key must have reached
      // the disk when it was set.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // The file is counted only once the children have ended.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // One seed key and 4 * 25 from the children make 101; a lost update would leave fewer.
  EXPECT_EQ(onDisk().asDictionary().size(), 1u + kProcesses * kKeys);
}

TEST_F(DefaultsStoreTest, ObserversHearChangesOfTheirKey) {
  DefaultsStore store;
  std::vector<std::string> heard;
  int token = store.observe("watched", [&](std::string_view key) {
    heard.emplace_back(key);
    // The key has just been appended, so a size of 1 means the set, which must read 1, and a size
    // of 2 means the removal, which reads 0.
    EXPECT_EQ(store.integerForKey("watched"), heard.size() == 1 ? 1 : 0);  // after the change
  });
  int once = 0;
  int selfRemoving = 0;
  // The callback captures the token by reference and so sees the value assigned once observe
  // returns. Removing itself while observers are being called must not stop the other one from
  // hearing changes.
  selfRemoving = store.observe("watched", [&](std::string_view) {
    ++once;
    store.stopObserving(selfRemoving);
  });
  store.setInteger("other", 1);
  store.setInteger("watched", 1);
  store.removeObject("watched");
  // The change to "other" is not heard; the set and the removal of "watched" are.
  EXPECT_EQ(heard, (std::vector<std::string>{"watched", "watched"}));
  EXPECT_EQ(once, 1);
  store.stopObserving(token);
  store.setInteger("watched", 2);
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST_F(DefaultsStoreTest, DeferredWritesReachTheDiskOnSynchronizeAndAtTheEnd) {
  {
    DefaultsStore store(path);
    store.setFloat("AlphaValue", 0.5f);
    // From here a set value changes memory and tells observers at once, while the file keeps 0.5
    // until synchronize.
    store.setDefersWrites(true);
    int seen = 0;
    store.observe("AlphaValue", [&](std::string_view) { ++seen; });
    store.setFloat("AlphaValue", 0.6f);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(store.floatForKey("AlphaValue"), 0.6f);
    // The tolerance allows for the float values being kept as doubles.
    EXPECT_NEAR(onDisk()["AlphaValue"].asReal(), 0.5, 1e-6);
    store.synchronize();
    EXPECT_NEAR(onDisk()["AlphaValue"].asReal(), 0.6, 1e-6);
    store.setFloat("AlphaValue", 0.7f);
    // Turning deferral off writes what is pending, without a synchronize.
    store.setDefersWrites(false);
    EXPECT_NEAR(onDisk()["AlphaValue"].asReal(), 0.7, 1e-6);
    store.setDefersWrites(true);
    // Left pending on purpose, so only the destructor at the end of the block can write it.
    store.setFloat("AlphaValue", 0.25f);
  }
  // A store destroyed while deferring still writes what it holds.
  EXPECT_NEAR(onDisk()["AlphaValue"].asReal(), 0.25, 1e-6);
}

}  // namespace
}  // namespace tw
