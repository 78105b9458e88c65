/*
 * Checks the typed getters that sit between the program and its stored defaults. Creating a
 * Preferences object registers a table of defaults with the store, and the getters then read the
 * store on demand, converting units, bounding indexes and replacing what is not a colour. Most
 * tests use a store in memory; the last one uses a file to show that only values set explicitly
 * reach the disk.
 */
#include "preferences/Preferences.h"

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using test::TempDir;

class PreferencesTest : public ::testing::Test {
 protected:
  // Declared before preferences, which is built on it: members are initialised in the order of
  // their declaration.
  DefaultsStore store;  // in memory
  Preferences preferences{store};
};

TEST_F(PreferencesTest, FreshUser) {
  // The default of 168 hours: 168 * 3600 = 604800 seconds, or seven days.
  EXPECT_EQ(preferences.lookaheadSeconds(), 604800);
  EXPECT_EQ(preferences.hotKeyIndex(), 8);
  EXPECT_EQ(preferences.shadeColour(), Colour::rgb(0, 0, 0, 0.8));
  EXPECT_EQ(preferences.normalWindowBackgroundColour(), Colour::rgb(0, 0, 0, 1));
  EXPECT_EQ(preferences.finishLineColour(), Colour::rgb(1, 1, 0, 1));
  EXPECT_FALSE(preferences.normalWindowOnDesktop());
  EXPECT_FALSE(preferences.desktopWindowOverIconsAndActive());
  EXPECT_TRUE(preferences.todosEnabled());
  EXPECT_TRUE(preferences.specialEventsEnabled());
  EXPECT_EQ(preferences.howBuildsEvents(), 1);
  EXPECT_EQ(preferences.howBuildsAllDayEvents(), 1);
  EXPECT_TRUE(preferences.displayTimeRemaining());
  EXPECT_EQ(store.floatForKey(kAlphaValue), 0.8f);
  EXPECT_EQ(store.floatForKey(kInsetDesktopWindowValue), 16.0f);
  EXPECT_EQ(store.colourForKey(kTodoPanelBackground), Colour::rgb(1, 1, 1, 0.8));
  EXPECT_EQ(store.colourForKey(kTodoPriority4Colour), Colour::rgb(0, 0, 0, 1));
  EXPECT_EQ(store.stringForKey(kAddressBookPath), "~/.contacts");
  EXPECT_EQ(store.stringForKey(kCalendarStoreLayout), "");
  EXPECT_EQ(store.integerForKey(kAddressBookNameOrder), 0);
  // Keys without a registered default.
  for (std::string_view key : {kShadeColour, kNormalWindowBackground, kMenubarIconIndex,
                               kTodoPanelFrame, kSpecialEventsPanelFrame, kCalendarSettings})
    EXPECT_TRUE(store.objectForKey(key).isNone()) << key;
}

TEST_F(PreferencesTest, RegisteredDefaultsInTheirOrderAndKinds) {
  const auto& table = Preferences::registeredDefaults();
  // Two runs of entries, indexes 0 to 38 and 39 to 49. The spot checks below pin both ends of each
  // run, so an entry added or moved means adjusting the indexes too.
  ASSERT_EQ(table.size(), 39u + 11u);
  EXPECT_EQ(table.front().key, "HoursLookAheadValue");
  EXPECT_EQ(table[13].key, "kTodoCycleTimeValue");
  EXPECT_EQ(table[14].key, "pData3");
  EXPECT_EQ(table[16].key, "Fixed text colour");
  EXPECT_EQ(table[38].key, "insetDesktopWindowValue");
  EXPECT_EQ(table[39].key, "calendarStoreLayout");
  EXPECT_EQ(table[48].key, "downloadPageAddress");
  EXPECT_EQ(table.back().key, "ShowReminders");
  EXPECT_TRUE(table.back().value.asBool());
  // The declared kind has to match the stored value's own kind. Colours have no kind of their own
  // in a property list: they are kept as archived strings and have to unarchive.
  for (const PreferenceDefault& entry : table) {
    switch (entry.kind) {
      case PreferenceDefault::Kind::Integer:
        EXPECT_EQ(entry.value.kind(), PlistValue::Kind::Integer) << entry.key;
        break;
      case PreferenceDefault::Kind::Boolean:
        EXPECT_EQ(entry.value.kind(), PlistValue::Kind::Boolean) << entry.key;
        break;
      case PreferenceDefault::Kind::Float:
        EXPECT_EQ(entry.value.kind(), PlistValue::Kind::Real) << entry.key;
        break;
      case PreferenceDefault::Kind::Colour:
        EXPECT_TRUE(Colour::unarchive(entry.value.asString())) << entry.key;
        break;
      case PreferenceDefault::Kind::Text:
        EXPECT_TRUE(entry.value.isString()) << entry.key;
        break;
    }
    // Nothing was set in this test, so a value found here got into the store by registration.
    EXPECT_FALSE(store.objectForKey(entry.key).isNone()) << entry.key;
  }
}

TEST_F(PreferencesTest, LookaheadInEachUnit) {
  struct Case {
    long long value, unit;
    std::int32_t seconds;
  };
  // Unit 1 is minutes, 2 hours, 3 days and 4 weeks; 0 and the unknown units 5 and -1 count as
  // seconds. Products wrap to 32 bits: the million weeks come out as -790388736. For 2147483647
  // hours the product is 2^31 * 3600 - 3600, and since 2^31 * 3600 is a multiple of 2^32, -3600
  // remains.
  const Case cases[] = {
      {90, 0, 90},
      {90, 5, 90},
      {90, -1, 90},
      {90, 1, 5400},
      {168, 2, 604800},
      {2, 3, 172800},
      {3, 4, 1814400},
      {0, 2, 0},
      {-2, 2, -7200},
      // 1 000 000 weeks: 604 800 000 000 seconds, which 32 bits hold modulo 2^32.
      {1000000, 4, static_cast<std::int32_t>(604800000000LL - 141LL * 4294967296LL)},
      {2147483647, 2, -3600},
      // A stored value beyond 32 bits is read as a 32-bit integer first.
      {4294967296LL + 90, 0, 90},
  };
  for (const Case& c : cases) {
    store.setInteger(kHoursLookAheadValue, c.value);
    store.setInteger(kLookaheadUnit, c.unit);
    EXPECT_EQ(preferences.lookaheadSeconds(), c.seconds) << c.value << " in unit " << c.unit;
  }
}

TEST_F(PreferencesTest, HotKeyIndexIsBounded) {
  // Indexes 0 to 13 are valid. Anything outside becomes 0, not the 8 that a fresh user gets.
  const std::pair<long long, int> cases[] = {{13, 13}, {14, 0}, {-1, 0}, {0, 0}, {5, 5}};
  for (auto [stored, index] : cases) {
    store.setInteger(kHotkeyValue, stored);
    EXPECT_EQ(preferences.hotKeyIndex(), index) << stored;
  }
}

TEST_F(PreferencesTest, ColourGettersFallBackOnWhatIsNotAColour) {
  // Two ways of not being a colour: data that does not unarchive, and here below a plain string.
  // Both give the same colours as for a fresh user.
  store.setObject(kFinishLineColour, PlistValue::data("not a colour archive"));
  EXPECT_EQ(preferences.finishLineColour(), Colour::rgb(1, 1, 0, 1));
  store.setObject(kShadeColour, PlistValue::string("black"));
  EXPECT_EQ(preferences.shadeColour(), Colour::rgb(0, 0, 0, 0.8));
  // Once real colours are stored the same object returns them, alpha included, so an earlier
  // fallback does not stick.
  store.setColour(kFinishLineColour, Colour::rgb(0, 0, 1, 0.5));
  store.setColour(kNormalWindowBackground, Colour::rgb(0.2, 0.3, 0.4));
  store.setColour(kShadeColour, Colour::white(1, 0.25));
  EXPECT_EQ(preferences.finishLineColour(), Colour::rgb(0, 0, 1, 0.5));
  EXPECT_EQ(preferences.normalWindowBackgroundColour(), Colour::rgb(0.2, 0.3, 0.4));
  EXPECT_EQ(preferences.shadeColour(), Colour::white(1, 0.25));
}

TEST_F(PreferencesTest, GettersReadTheStoreEachTime) {
  // The stored values differ from those of a fresh user, and preferences was created before them,
  // so a getter that kept its first answer would fail.
  store.setBool(kEnableTodosValue, false);
  store.setBool(kSpecialEventEnableValue, false);
  store.setBool(kDesktopWindowOverIconsAndActive, true);
  store.setBool(kShowTimeRemainingValue, false);
  store.setInteger(kHowTimedEventsEnter, 3);
  store.setInteger(kHowAllDayEventsEnter, 0);
  EXPECT_FALSE(preferences.todosEnabled());
  EXPECT_FALSE(preferences.specialEventsEnabled());
  EXPECT_TRUE(preferences.desktopWindowOverIconsAndActive());
  EXPECT_FALSE(preferences.displayTimeRemaining());
  EXPECT_EQ(preferences.howBuildsEvents(), 3);
  EXPECT_EQ(preferences.howBuildsAllDayEvents(), 0);
  // The setter writes through to the store, where both the raw key and the getter see the change.
  preferences.setNormalWindowOnDesktop(true);
  EXPECT_TRUE(store.boolForKey(kNormalWindowOnDesktop));
  EXPECT_TRUE(preferences.normalWindowOnDesktop());
}

TEST(PreferencesRestartTest, StoredValueSurvivesRestartAndReregistration) {
  TempDir dir;
  const std::string path = dir.file("tidewell/preferences.plist");
  {
    // This store and its preferences end with the block, before the same path is opened again, as
    // in a restart.
    DefaultsStore store(path);
    Preferences preferences(store);
    EXPECT_FALSE(FileSystem::exists(path));  // registered defaults are never written
    store.setInteger(kHoursLookAheadValue, 24);
    store.setColour(kFinishLineColour, Colour::rgb(1, 0, 0));
  }
  DefaultsStore store(path);
  Preferences preferences(store);
  // Only the number 24 was stored. The unit comes from the newly registered default, hours, and 24
  // * 3600 = 86400.
  EXPECT_EQ(preferences.lookaheadSeconds(), 86400);
  EXPECT_EQ(preferences.finishLineColour(), Colour::rgb(1, 0, 0));
  auto disk = readPropertyListFile(path);
  ASSERT_TRUE(disk);
  // Just the two values set above are on disk; registering the defaults a second time neither
  // replaced them nor added to the file.
  EXPECT_EQ(disk->asDictionary().size(), 2u);
}

}  // namespace
}  // namespace tw
