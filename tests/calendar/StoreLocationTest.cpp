#include "calendar/StoreLocation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/Resources.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Layout = StoreLocation::Layout;

class StoreLocationTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two environment guards below take their values from it, and
  // members are initialised in order of declaration.
  test::TempDir home;
  test::ScopedEnv homeEnv{"HOME", home.path()};
  test::ScopedEnv xdg{"XDG_CONFIG_HOME", home.file(".config")};
  DefaultsStore defaults;  // in memory

  void makeFolder(const std::string& relative) { fs::create_directories(home.file(relative)); }
  StoreChoice choose(StoreLocation::Request request = {}) {
    return StoreLocation::choose(request, defaults);
  }
};

TEST_F(StoreLocationTest, WithNothingFoundTheDemoStoreStandsInAndSaysSo) {
  StoreChoice choice = choose();
  ASSERT_TRUE(choice.ok());
  EXPECT_TRUE(choice.location.isDemo);
  EXPECT_EQ(choice.location.layout, Layout::Folder);
  std::string examples = Resources::examplesFolder();
  EXPECT_EQ(choice.location.storePath, examples + "/Calendars");
  EXPECT_EQ(choice.location.addressBookPath, examples + "/Contacts");
  EXPECT_TRUE(FileSystem::isDirectory(choice.location.storePath));
  // One short line: the places looked in belong to --help and `tidewell sources`.
  EXPECT_EQ(choice.notice,
            "No calendars found; showing the demo calendars (tidewell sources lists the places "
            "looked in).");
  EXPECT_EQ(choice.summary, "demo calendars");
}

TEST_F(StoreLocationTest, TheFirstDefaultFolderThatExistsWins) {
  struct Case {
    std::vector<std::string> folders;
    std::string expected;
    Layout layout;
  } cases[] = {
      {{".calendars"}, ".calendars", Layout::Vdir},
      {{"Library/Application Support/iCal", ".calendars"},
       "Library/Application Support/iCal",
       Layout::Nodes},
      {{"Library/Calendars", ".calendars"}, "Library/Calendars", Layout::Folder},
  };
  for (const Case& c : cases) {
    // Each case starts without the folders of the one before; otherwise the iCal folder made by
    // the second case would still exist during the third. remove_all accepts a path that does not
    // exist, as in the first round.
    fs::remove_all(home.file("Library"));
    fs::remove_all(home.file(".calendars"));
    for (const auto& folder : c.folders) makeFolder(folder);
    StoreChoice choice = choose();
    ASSERT_TRUE(choice.ok());
    EXPECT_EQ(choice.location.storePath, home.file(c.expected));
    EXPECT_EQ(choice.location.layout, c.layout);
    EXPECT_FALSE(choice.location.isDemo);
    EXPECT_EQ(choice.notice, "");
    // The address book defaults to ~/.contacts.
    EXPECT_EQ(choice.location.addressBookPath, home.file(".contacts"));
  }
}

TEST_F(StoreLocationTest, AGivenStoreWithoutLayoutIsReadAsWhatItShows) {
  struct Case {
    std::string store;
    Layout layout;
  } cases[] = {{"stores/nodes", Layout::Nodes},
               {"stores/folder", Layout::Folder},
               {"stores/vdir", Layout::Vdir}};
  for (const Case& c : cases) {
    StoreChoice choice = choose({.store = test::fixture(c.store)});
    ASSERT_TRUE(choice.ok()) << choice.error;
    EXPECT_EQ(choice.location.layout, c.layout) << c.store;
    EXPECT_TRUE(choice.location.layoutDetected);
  }
  // An account folder holding the calendars counts as the folder layout too.
  test::TempDir store;
  // The plist is empty, so the folder names alone must be enough to recognise the layout.
  store.write("Office.caldav/Work.calendar/Info.plist", "");
  EXPECT_EQ(StoreLocation::layoutOfFolder(store.path()), Layout::Folder);
}

TEST_F(StoreLocationTest, TheRequestOverridesTheConfiguration) {
  // The tilde stands for HOME, hence for the temporary folder. Only "configured" is created: a
  // configured address book folder may be missing, while one named in the request may not.
  defaults.setString("calendarStorePath", "~/configured");
  defaults.setString("calendarStoreLayout", "nodes");
  defaults.setString("addressBookPath", "~/cards");
  makeFolder("configured");

  StoreChoice configured = choose();
  ASSERT_TRUE(configured.ok());
  EXPECT_EQ(configured.location.storePath, home.file("configured"));
  EXPECT_EQ(configured.location.layout, Layout::Nodes);
  EXPECT_FALSE(configured.location.layoutDetected);
  EXPECT_EQ(configured.location.addressBookPath, home.file("cards"));

  // This store is detected as vdir when no layout is given, and "nodes" is still configured, so
  // Folder can only come from the request.
  StoreChoice given = choose({.store = test::fixture("stores/vdir"),
                              .layout = "folder",
                              .contacts = test::fixture("vcards")});
  ASSERT_TRUE(given.ok());
  EXPECT_EQ(given.location.storePath, test::fixture("stores/vdir"));
  EXPECT_EQ(given.location.layout, Layout::Folder);
  EXPECT_EQ(given.location.addressBookPath, test::fixture("vcards"));
}

TEST_F(StoreLocationTest, AConfiguredLayoutPicksItsDefaultFolder) {
  makeFolder("Library/Calendars");
  makeFolder(".calendars");
  defaults.setString("calendarStoreLayout", "vdir");
  EXPECT_EQ(choose().location.storePath, home.file(".calendars"));
  // An unknown configured layout counts as none.
  defaults.setString("calendarStoreLayout", "bogus");
  EXPECT_EQ(choose().location.storePath, home.file("Library/Calendars"));
  // A layout asked for whose default folder is missing leads to the demo store.
  fs::remove_all(home.file(".calendars"));
  StoreChoice demo = choose({.layout = "vdir"});
  EXPECT_TRUE(demo.location.isDemo);
  EXPECT_EQ(demo.summary, "demo calendars");
}

TEST_F(StoreLocationTest, MissingFoldersAndBadLayoutsAreErrorsThatNameThem) {
  StoreChoice store = choose({.store = home.file("nowhere")});
  EXPECT_EQ(store.status, StoreChoice::Status::MissingFolder);
  EXPECT_EQ(store.error,
            "The calendar store folder \"" + home.file("nowhere") + "\" does not exist.");
  StoreChoice contacts = choose({.contacts = home.file("no-cards")});
  EXPECT_EQ(contacts.status, StoreChoice::Status::MissingFolder);
  EXPECT_EQ(contacts.error,
            "The address book folder \"" + home.file("no-cards") + "\" does not exist.");
  StoreChoice layout = choose({.layout = "Folder"});
  EXPECT_EQ(layout.status, StoreChoice::Status::BadLayout);
  EXPECT_EQ(layout.error, "Unknown store layout \"Folder\" (use folder, nodes or vdir).");
  // An address of another scheme is named without its secret part.
  StoreChoice ftp = choose({.store = "ftp://host.example/secret/feed.ics"});
  EXPECT_EQ(ftp.status, StoreChoice::Status::MissingFolder);
  EXPECT_EQ(ftp.error,
            "The address ftp://host.example/... is not one Tidewell reads (use https://, "
            "webcal://, webcals:// or http://).");
}

TEST_F(StoreLocationTest, TheDemoStoreKeepsAGivenAddressBook) {
  // No store exists in this home, so the demo calendars are chosen, but the address book from the
  // request replaces the demo's own contacts.
  StoreChoice choice = choose({.contacts = test::fixture("vcards")});
  EXPECT_TRUE(choice.location.isDemo);
  EXPECT_EQ(choice.location.addressBookPath, test::fixture("vcards"));
}

}  // namespace
}  // namespace tw
