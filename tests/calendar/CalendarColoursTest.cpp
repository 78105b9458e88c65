// Colour themes: the theme file, the colour table and its quantisation, the fallbacks.
#include <gtest/gtest.h>

#include "calendar/CalendarColours.h"
#include "tests/support/TestEnvironment.h"
#include "tools/ColourTableGenerator.h"

namespace tw {
namespace {

namespace table = colourtable;

std::string resourceFolder() {
  return test::fixture("../../resources");
}

const CalendarColours::Sources& shipped() {
  // Loaded on first use and then shared by all tests here, so the table is read from disk once.
  // Callers get a reference and must not change it.
  static const CalendarColours::Sources sources = CalendarColours::Sources::load(resourceFolder());
  return sources;
}

Colour colourOf(table::Rgb c) {
  return CalendarColours::getTheColourFromR(c.r, c.g, c.b);
}

// Channels are compared with a tolerance because they come from divisions or decimal fractions;
// alpha must be exactly 1, as themes are opaque.
void expectNear(const Colour& actual, const Colour& expected, const std::string& what) {
  EXPECT_NEAR(actual.red, expected.red, 1e-5) << what;
  EXPECT_NEAR(actual.green, expected.green, 1e-5) << what;
  EXPECT_NEAR(actual.blue, expected.blue, 1e-5) << what;
  EXPECT_EQ(actual.alpha, 1) << what;
}

PlistValue rgbArray(double r, double g, double b) {
  return PlistValue::array({PlistValue::real(r), PlistValue::real(g), PlistValue::real(b)});
}

TEST(CalendarColours, ShippedResourcesAreWhatTheGeneratorMakes) {
  std::string bytes = test::readText(resourceFolder() + "/bcol.dat");
  // 33 levels for each of three channels give 33 * 33 * 33 = 35,937 records, and five RGB triples
  // take 15 bytes each: 539,055 bytes in all.
  EXPECT_EQ(bytes.size(), 35'937u * 15u);
  // Compared inside EXPECT_TRUE, so a mismatch prints the hint instead of two strings of half a
  // megabyte.
  EXPECT_TRUE(bytes == table::colourTable()) << "run: bcol_generator resources";
  EXPECT_EQ(test::readText(resourceFolder() + "/calcols.plist"), table::themesPlist())
      << "run: bcol_generator resources";
}

TEST(CalendarColours, EveryColourOfTheTableHasReadableSummaryText) {
  const std::string& bytes = shipped().table;
  ASSERT_EQ(bytes.size(), 35'937u * 15u);
  // The assertions stop at the first bad record and name it, where expectations could report
  // thousands.
  for (std::size_t record = 0; record < 35'937; ++record) {
    auto at = [&](std::size_t i) {
      // Read as unsigned char, because a plain char may be signed and would turn channel values
      // above 127 negative.
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + record * 15 + i);
      return table::Rgb{p[0], p[1], p[2]};
    };
    // The table's order is text, border, gradient start, gradient end, background. It differs from
    // the order in the theme file, so the two readers cannot share offsets.
    table::Rgb text = at(0), border = at(3), start = at(6), end = at(9), background = at(12);
    ASSERT_EQ(border, end) << record;
    // Luminance may not fall from the gradient's end to its start to the background, so the
    // background is the lightest of the three or equal to them.
    ASSERT_GE(table::luminance(start), table::luminance(end)) << record;
    ASSERT_GE(table::luminance(background), table::luminance(start)) << record;
    // The contrast is measured against the middle of the gradient, not against each end, so text
    // over the darker or lighter end may differ from 4.5.
    ASSERT_GE(table::contrast(text, table::middle(start, end)), 4.5) << record;
  }
}

TEST(CalendarColours, HexColoursAreQuantisedIntoTheTable) {
  // A level is (value + 4) / 8 in whole numbers, rounding to the nearest multiple of 8: 3 gives 0,
  // 4 gives 1, 11 gives 1 and 12 gives 2. Values out of range are held between 0 and 33, and 33 is
  // one more than a real channel can reach.
  const std::pair<int, int> levels[] = {{0, 0},    {3, 0},    {4, 1},    {11, 1},   {12, 2},
                                        {252, 32}, {255, 32}, {-100, 0}, {263, 33}, {1000, 33}};
  for (auto [value, level] : levels)
    EXPECT_EQ(CalendarColours::levelForChannel(value), level) << value;

  // The record number is red * 33 * 33 + green * 33 + blue, in levels. White is 32 * 1089 + 32 *
  // 33 + 32 = 35,936, the last record.
  EXPECT_EQ(CalendarColours::recordNumberFor("#000000"), 0);
  EXPECT_EQ(CalendarColours::recordNumberFor("#FFFFFF"), 35'936);
  EXPECT_EQ(CalendarColours::recordNumberFor("#040000"), 33 * 33);
  // The first character is skipped without being checked, but the length counts: one hex digit too
  // few gives no record.
  EXPECT_EQ(CalendarColours::recordNumberFor("x0E61B9"),
            CalendarColours::recordNumberFor("#0E61B9"));
  EXPECT_FALSE(CalendarColours::recordNumberFor("#0E61B"));
  EXPECT_FALSE(CalendarColours::recordNumberFor(""));

  // The same theme in upper and lower case and with an alpha pair.
  CalendarColours upper("#0E61B9", "a", shipped()), lower("#0e61b9", "b", shipped()),
      alpha("#0E61B9FF", "c", shipped());
  // The levels are (14 + 4) / 8 = 2, (97 + 4) / 8 = 12 and (185 + 4) / 8 = 23, and times 8 they
  // give these channels. Asking the generator for the unrounded colour would compare with a theme
  // the table does not hold.
  table::Theme expected = table::themeFor({16, 96, 184});  // 0E 61 B9 rounded to the levels
  for (const CalendarColours* colours : {&upper, &lower, &alpha}) {
    expectNear(colours->summaryTextColour(), colourOf(expected.summaryText), "summary");
    expectNear(colours->borderColour(), colourOf(expected.border), "border");
    expectNear(colours->gradientStart(), colourOf(expected.gradientStart), "start");
    expectNear(colours->gradientEnd(), colourOf(expected.gradientEnd), "end");
    expectNear(colours->backgroundColor(), colourOf(expected.background), "background");
    EXPECT_EQ(colours->todoTextColour(), colours->borderColour());
    EXPECT_EQ(colours->hourTextColour(), Colour::white(1));
    EXPECT_EQ(colours->borderColour().space, Colour::Space::Calibrated);
  }
  EXPECT_EQ(upper.key(), "a");
}

TEST(CalendarColours, ThemeNamesTakeTheirFiveColoursInTheFileOrder) {
  CalendarColours::Sources sources;
  sources.themes = PlistValue::Dictionary{
      {"Custom", PlistValue::array({rgbArray(0.1, 0, 0), rgbArray(0.2, 0, 0), rgbArray(0.3, 0, 0),
                                    rgbArray(0.4, 0, 0), rgbArray(0.5, 0, 0)})},
      {"Short", PlistValue::array({rgbArray(0.1, 0, 0), rgbArray(0.2, 0, 0)})},
      {"Odd", PlistValue::array({rgbArray(0.1, 0, 0), PlistValue::string("x"), rgbArray(7, -1, 0.5),
                                 PlistValue::array({PlistValue::real(1)}), rgbArray(0.5, 0, 0)})},
  };
  // The file lists background, border, gradient end, gradient start and summary text. Each array
  // has its own red value, so two swapped colours would show up here.
  CalendarColours custom("Custom", "k", sources);
  expectNear(custom.backgroundColor(), Colour::rgb(0.1, 0, 0), "background");
  expectNear(custom.borderColour(), Colour::rgb(0.2, 0, 0), "border");
  expectNear(custom.gradientEnd(), Colour::rgb(0.3, 0, 0), "end");
  expectNear(custom.gradientStart(), Colour::rgb(0.4, 0, 0), "start");
  expectNear(custom.summaryTextColour(), Colour::rgb(0.5, 0, 0), "summary");
  expectNear(custom.todoTextColour(), Colour::rgb(0.2, 0, 0), "todo");

  // Fewer than five colours: nothing is set, and the table is not asked either.
  CalendarColours invalid("Short", "k", sources);
  EXPECT_FALSE(invalid.hasThemeColours());
  EXPECT_EQ(invalid.borderColour(), CalendarColours::paletteBorder()[0]);
  // The to-do text does not follow the border's fallback: with a theme it takes the border colour,
  // without one it is white.
  EXPECT_EQ(invalid.todoTextColour(), Colour::white(1));

  // Malformed colour arrays leave their own colour to the fallback; others are read (clamped).
  CalendarColours odd("Odd", "k", sources);
  // The entries fail one by one: the border is a string and the gradient start has a single
  // number, so both fall back, while the gradient end (7, -1, 0.5) is clamped to (1, 0, 0.5).
  EXPECT_EQ(odd.borderColour(), CalendarColours::paletteBorder()[0]);
  EXPECT_EQ(odd.gradientStart(), CalendarColours::paletteGradientStart()[0]);
  expectNear(odd.gradientEnd(), Colour::rgb(1, 0, 0.5), "end");
}

TEST(CalendarColours, ShippedThemesCoverTheStoresColourNames) {
  // Stops here if the theme file did not load, since every name below would then fail for that one
  // reason.
  ASSERT_TRUE(shipped().themes);
  for (std::string name : {"Blue",   "Green", "Red",   "Orange", "Purple", "Pink", "Brown",
                           "Yellow", "Gray",  "Grey",  "blue",   "green",  "red",  "orange",
                           "purple", "pink",  "brown", "yellow", "gray",   "BLUE", "PURPLE"}) {
    CalendarColours colours(name, "k", shipped());
    EXPECT_TRUE(colours.hasThemeColours()) << name;
    EXPECT_NE(colours.borderColour(), colours.backgroundColor()) << name;
  }
  CalendarColours blue("Blue", "k", shipped()), lowerBlue("blue", "k", shipped());
  EXPECT_EQ(blue.borderColour(), lowerBlue.borderColour());
}

TEST(CalendarColours, MissingSourcesLeaveTheFallbacks) {
  test::TempDir empty;
  // Loading from a folder without the files is no error: the themes stay unset and the table stays
  // empty.
  CalendarColours::Sources none = CalendarColours::Sources::load(empty.path());
  EXPECT_FALSE(none.themes);
  EXPECT_TRUE(none.table.empty());

  // Without a theme file a name goes to the table, where it is too short to be a colour.
  for (std::string text : {"Blue", "#FF0000", "", "#", "#zzzzzz", "#\xC3\xA9\xC3\xA9\xC3\xA9"}) {
    // The accented text is seven bytes long, just like "#RRGGBB", so it passes a length check made
    // in bytes and reaches the digits with values above 127.
    CalendarColours colours(text, "k", none);
    EXPECT_FALSE(colours.hasThemeColours()) << text;
    EXPECT_EQ(colours.summaryTextColour(), Colour::white(1));
    EXPECT_EQ(colours.borderColour(), CalendarColours::paletteBorder()[0]);
    EXPECT_EQ(colours.gradientStart(), CalendarColours::paletteGradientStart()[0]);
    EXPECT_EQ(colours.gradientEnd(), CalendarColours::paletteGradientEnd()[0]);
    EXPECT_EQ(colours.backgroundColor(), Colour::white(2.0 / 3.0, 1, Colour::Space::Device));
    EXPECT_EQ(colours.todoTextColour(), Colour::white(1));
    EXPECT_EQ(colours.hourTextColour(), Colour::white(1));
  }

  // A table shorter than the record leaves the fallbacks; characters beyond the hex digits reach
  // level 33, which lies past the last record.
  CalendarColours::Sources shortTable;
  shortTable.table = shipped().table.substr(0, 15 * 100);
  // The cut table holds records 0 to 99. White needs 35,936 and falls back, while blue 16 is level
  // 2, so record 2 is found.
  EXPECT_FALSE(CalendarColours("#FFFFFF", "k", shortTable).hasThemeColours());
  EXPECT_TRUE(CalendarColours("#000010", "k", shortTable).hasThemeColours());
  // Red level 33 gives record 33 * 1089 = 35,937, one past the end even of the full table.
  EXPECT_FALSE(CalendarColours("#zz0000", "k", shipped()).hasThemeColours());
}

TEST(CalendarColours, PaletteAndClassDefaults) {
  auto device = [](int r, int g, int b) {
    return Colour::rgb255(r, g, b, 255, Colour::Space::Device);
  };
  EXPECT_EQ(CalendarColours::borderColourDefault(), device(229, 24, 22));
  EXPECT_EQ(CalendarColours::gradientStartDefault(), device(244, 43, 44));
  EXPECT_EQ(CalendarColours::gradientEndDefault(), device(251, 105, 106));
  EXPECT_EQ(CalendarColours::summaryTextColourDefault(), Colour::white(1));
  EXPECT_EQ(CalendarColours::hourTextColourDefault(), Colour::white(1));
  // Entry 0: dark grey, grey and light grey.
  EXPECT_NEAR(CalendarColours::paletteBorder()[0].whiteComponent(), 1.0 / 3.0, 1e-9);
  EXPECT_NEAR(CalendarColours::paletteGradientStart()[0].whiteComponent(), 0.5, 1e-9);
  EXPECT_NEAR(CalendarColours::paletteGradientEnd()[0].whiteComponent(), 2.0 / 3.0, 1e-9);

  CalendarColours colours;
  // Without a theme the colour number picks the palette entry, and entry 4 equals the class
  // defaults.
  colours.setColourNumber(4);
  EXPECT_EQ(colours.borderColour(), CalendarColours::borderColourDefault());
  EXPECT_EQ(colours.gradientEnd(), CalendarColours::gradientEndDefault());
  colours.setColourNumber(99);  // outside the palette: entry 0
  EXPECT_EQ(colours.borderColour(), CalendarColours::paletteBorder()[0]);

  // Anything but an array, or an array too short for three channels, gives no colour instead of
  // black.
  EXPECT_FALSE(CalendarColours::getColourWithArray(PlistValue::string("red")));
  EXPECT_FALSE(CalendarColours::getColourWithArray(PlistValue::array({PlistValue::real(1)})));
  expectNear(CalendarColours::getTheColourFromR(255, 0, 51), Colour::rgb(1, 0, 0.2), "rgb");
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The list view draws rows in their calendar's colour made readable on the table's background:
// every colour a calendar can give reaches 4.5:1 on a light and on a dark theme.
TEST(CalendarColoursTest, EveryPaletteThemeAndTableColourIsMadeReadableOnLightAndDark) {
  // Two light and two dark backgrounds, pure white and pure black among them, so colours must be
  // adjusted in both directions.
  const Colour backgrounds[] = {Colour::rgb(1, 1, 1), *Colour::fromHex("#2d2d2d"),
                                *Colour::fromHex("#f6f5f4"), *Colour::fromHex("#000000")};
  std::vector<Colour> colours;
  for (const auto* palette :
       {&CalendarColours::paletteBorder(), &CalendarColours::paletteGradientStart(),
        &CalendarColours::paletteGradientEnd()})
    colours.insert(colours.end(), palette->begin(), palette->end());
  // The loop below dereferences the themes, so the test has to end here if they are unset.
  ASSERT_TRUE(shipped().themes);
  for (const auto& [name, value] : *shipped().themes) {
    CalendarColours theme(name, "k", shipped());
    colours.push_back(theme.todoTextColour());
    colours.push_back(theme.summaryTextColour());
  }
  // This local name hides the namespace alias table for the rest of the test.
  const std::string& table = shipped().table;
  // The bound asks for a whole record, so a shortened or empty table is never read past its end.
  // Offsets 3 to 5 are the border, which also serves as the to-do text colour.
  for (std::size_t at = 0; at + CalendarColours::kRecordSize <= table.size();
       at += CalendarColours::kRecordSize)
    colours.push_back(CalendarColours::getTheColourFromR(
        static_cast<unsigned char>(table[at + 3]), static_cast<unsigned char>(table[at + 4]),
        static_cast<unsigned char>(table[at + 5])));
  colours.push_back(Colour::rgb(1, 1, 1));  // the text colour of a calendar without a theme
  for (const Colour& background : backgrounds) {
    // Failures are counted for each background, giving one message instead of one for each of more
    // than 35,937 colours.
    std::size_t unreadable = 0;
    for (const Colour& colour : colours)
      if (Colour::contrastRatio(colour.readableOn(background), background) <
          Colour::kReadableContrast)
        ++unreadable;
    EXPECT_EQ(unreadable, 0u) << background.hexRGB();
  }
}

}  // namespace
}  // namespace tw
