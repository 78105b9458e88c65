/*
 * Checks the reading of "key" = "value"; files, the layered lookup built on it, and the tables
 * that ship with the program. StringsFile::parse takes text and returns a table, listing its
 * complaints in a vector if given one. StringTables takes a folder and a language and looks keys
 * up in the files under strings/. The lookup tests write small tables to a temporary folder, while
 * the last two tests use the real resource folder. A failed lookup answers with the key itself, so
 * a hit is only certain where text and key differ or the file is parsed directly.
 */
#include "base/StringTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/LogCapture.h"
#include "base/Resources.h"
#include "base/StringsFile.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using Table = StringsFile::Table;

TEST(StringsFile, ReadsEntriesEscapesAndComments) {
  const std::string text =
      "/* A header\n   comment */\n"
      "\"Tomorrow\" = \"Morgen\";   // trailing comment\n"
      "\"quote \\\"in\\\" key\" = \"back\\\\slash\";\n"
      "\"lines\"=\"one\\ntwo\\tthree\";\n"
      "\"unicode\" = \"caf\\U00e9 \\u2603 \\uD83D\\uDE00\";\n"
      "\"same\";\n"
      "plain_word = other.word;\n"
      "\"utf8 ключ\" = \"значение\";\n";
  std::vector<std::string> problems;
  Table table = StringsFile::parse(text, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(table, (Table{{"Tomorrow", "Morgen"},
                          {"quote \"in\" key", "back\\slash"},
                          {"lines", "one\ntwo\tthree"},
                          {"unicode", "caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80"},
                          {"same", "same"},
                          {"plain_word", "other.word"},
                          {"utf8 ключ", "значение"}}));
}

// A bad entry costs only itself, and reading picks up again at the next one. "b" has no value and
// is dropped, "c" has one and stays although its ';' is missing, and the second "a" replaces the
// first.
TEST(StringsFile, SkipsMalformedEntriesAndKeepsTheRest) {
  const std::string text =
      "\"a\" = \"1\";\n"
      "= \"no key\";\n"
      "\"b\" = ;\n"
      "\"c\" = \"3\"\n"  // no ';': kept, reading goes on
      "\"d\" = \"4\";\n"
      "\"a\" = \"last wins\";\n"
      "\"e\" = \"never closed;\n";
  std::vector<std::string> problems;
  Table table = StringsFile::parse(text, &problems);
  EXPECT_EQ(table, (Table{{"a", "last wins"}, {"c", "3"}, {"d", "4"}}));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "line 2: expected a quoted key", "line 3: expected a quoted value",
                          "line 4: expected ';'", "line 7: a quoted text is not closed"}));
  // Emptied so that the comparison below sees the complaints of the second text alone.
  problems.clear();
  // Here the value of "x" is complete before the junk, so the entry is kept and the rest up to ';'
  // is skipped. "bare" has neither '=' nor ';' after it and gives no entry.
  EXPECT_EQ(StringsFile::parse("bare\n\"x\" = \"1\" junk;\n\"y\" = \"2\";", &problems),
            (Table{{"x", "1"}, {"y", "2"}}));
  EXPECT_EQ(problems,
            (std::vector<std::string>{"line 1: expected '=' or ';'", "line 2: expected ';'"}));
}

// The loop expects no particular table, only that parse returns. The inputs stop inside a comment,
// after a backslash, after '=' and after a key, where a reader could run past the end of the text.
TEST(StringsFile, OddInputsNeverBreakIt) {
  for (std::string text : {std::string(), std::string("/* open"), std::string("\"k\" = \"v\\"),
                           std::string("\"k\" ="), std::string("\"k\""), std::string(1, '\0'),
                           std::string("\"k\" = \"\\u\";"), std::string(100000, '"')}) {
    std::vector<std::string> problems;
    StringsFile::parse(text, &problems);
  }
  EXPECT_EQ(StringsFile::parse("\"k\" = \"\\u\";"), (Table{{"k", "u"}}));
}

TEST(StringsFile, ReadsUtf16WithAByteOrderMark) {
  const std::string ascii = "\"Now\" = \"Jetzt\";";
  std::string little("\xFF\xFE", 2), big("\xFE\xFF", 2);
  // An ASCII character in UTF-16 is its own byte and a zero byte, so 'N' is 4E 00 in little-endian
  // order and 00 4E in big-endian.
  for (char c : ascii) {
    little += c;
    little += '\0';
    big += '\0';
    big += c;
  }
  EXPECT_EQ(StringsFile::parse(little), (Table{{"Now", "Jetzt"}}));
  EXPECT_EQ(StringsFile::parse(big), (Table{{"Now", "Jetzt"}}));
  // The UTF-8 mark must be dropped as well, or its three bytes would stand before the first quote.
  EXPECT_EQ(StringsFile::parse("\xEF\xBB\xBF" + ascii), (Table{{"Now", "Jetzt"}}));
}

// The tables overlap on purpose: "week" is in all three Localised files, "day" in de and en,
// "hour" in en alone, so the text found tells which layer answered. GoogleTest builds a new
// fixture for each test, so files one test adds are not seen by the next.
class StringTablesTest : public ::testing::Test {
 protected:
  StringTablesTest() {
    dir_.write("strings/en/Localised.strings",
               "\"day\" = \"day\";\n\"week\" = \"week\";\n\"hour\" = \"hour\";\n");
    dir_.write("strings/en/Default.strings", "\"Now\" = \"Now\";\n");
    dir_.write("strings/de/Localised.strings", "\"day\" = \"Tag\";\n\"week\" = \"Woche\";\n");
    dir_.write("strings/de_AT/Localised.strings", "\"week\" = \"Wocherl\";\n");
  }
  test::TempDir dir_;
};

TEST_F(StringTablesTest, LayersRegionOverLanguageOverEnglish) {
  StringTables austrian(dir_.path(), "de_AT");
  EXPECT_EQ(austrian.localized("week", "Localised"), "Wocherl");
  EXPECT_EQ(austrian.localized("day", "Localised"), "Tag");
  EXPECT_EQ(austrian.localized("hour", "Localised"), "hour");  // English base
  EXPECT_EQ(austrian.localized("Now"), "Now");
  EXPECT_EQ(austrian.localized("Birthdays"), "Birthdays");  // missing: the key itself
  // An unknown table is treated like an unknown key.
  EXPECT_EQ(austrian.localized("day", "NoSuchTable"), "day");

  StringTables swiss(dir_.path(), "de_CH");  // no region folder: the language's
  EXPECT_EQ(swiss.localized("week", "Localised"), "Woche");
  StringTables french(dir_.path(), "fr");  // no folder at all: English
  EXPECT_EQ(french.localized("week", "Localised"), "week");
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. The encoding and modifier are cut off, so
// "de_DE.UTF-8@euro" gives "de_DE". "C" and "POSIX" mean English and still win by rank: LC_ALL=C
// hides LANG=de_DE.
TEST_F(StringTablesTest, TakesTheLanguageFromTheLocale) {
  struct Case {
    std::optional<std::string> lcAll, lcMessages, lang;
    std::string language;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "de_AT.UTF-8", "de_AT"},
      {std::nullopt, "de_DE.UTF-8@euro", "fr_FR.UTF-8", "de_DE"},
      {"pt_BR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "pt_BR"},
      {"", std::nullopt, "sv_SE", "sv_SE"},  // an empty variable counts as unset
      {"C", std::nullopt, "de_DE", "en"},
      {"POSIX", std::nullopt, std::nullopt, "en"},
      {std::nullopt, std::nullopt, std::nullopt, "en"},
  };
  for (const auto& c : cases) {
    // All three are set for each case, since one left over from the machine could outrank the one
    // being tested.
    test::ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages),
        lang("LANG", c.lang);
    EXPECT_EQ(StringTables::languageFromEnvironment(), c.language);
  }
  test::ScopedEnv all("LC_ALL", "de_AT.UTF-8");
  // Built without a language, the tables take it from the environment. "Wocherl" is found only in
  // the de_AT folder, so the region was kept.
  EXPECT_EQ(StringTables(dir_.path()).localized("week", "Localised"), "Wocherl");
}

TEST_F(StringTablesTest, NamesThatLeaveTheFolderAreNotRead) {
  dir_.write("outside/Localised.strings", "\"day\" = \"escaped\";\n");
  dir_.write("strings/en/secret.strings", "\"day\" = \"escaped\";\n");
  StringTables tables(dir_.path(), "../../outside");
  EXPECT_EQ(tables.localized("day", "Localised"), "day");
  // Taken as a path, this name would lead to the secret.strings written above and answer
  // "escaped".
  EXPECT_EQ(tables.localized("day", "../en/secret"), "day");
}

TEST_F(StringTablesTest, MalformedEntriesAreLoggedWithTheirFile) {
  dir_.write("strings/de/Default.strings",
             "\"Now\" = \"Jetzt\";\noops\n\"Birthdays\" = \"Geburtstage\";\n");
  // Capturing starts before the tables are built, so the message is caught whether files are read
  // on construction or at the first lookup.
  LogCapture log;
  StringTables tables(dir_.path(), "de");
  EXPECT_EQ(tables.localized("Now"), "Jetzt");
  EXPECT_EQ(tables.localized("Birthdays"), "Geburtstage");
  // Two lookups in the same table leave one message, so the bad line is not reported again for
  // each key.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("strings/de/Default.strings"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("line 2"), std::string::npos) << log.lines()[0];
}

// The tables that ship with Tidewell.
TEST(ShippedStringTables, EnglishTextsAreExact) {
  // Must come before Resources::folder() is called, so that a value set on the machine does not
  // choose the tables under test.
  test::ScopedEnv resources("TIDEWELL_RESOURCES", std::nullopt);
  LogCapture log;
  StringTables english(Resources::folder(), "en");
  const std::map<std::string, std::string> localised = {{"Tomorrow", "Tomorrow"},
                                                        {"Yesterday", "Yesterday"},
                                                        {"day", "day"},
                                                        {"days", "days"},
                                                        {"week", "week"},
                                                        {"weeks", "weeks"},
                                                        {"hour", "hour"},
                                                        {"hours", "hours"},
                                                        {"min", "min"},
                                                        {"mins", "mins"},
                                                        {"sec", "sec"},
                                                        {"secs", "secs"},
                                                        {"away1", "in %@"},
                                                        {"since started1", "started %@ ago"},
                                                        {"since ended1", "ended %@ ago"}};
  for (const auto& [key, value] : localised)
    EXPECT_EQ(english.localized(key, "Localised"), value) << key;
  // Keys only found in the file tell the file is read: "away1" would otherwise answer itself.
  EXPECT_NE(english.localized("away1", "Localised"), "away1");

  // These keys are their own English text. Since a missing key gives the same answer, the loop
  // below also looks for each one in the parsed file.
  const std::vector<std::string> identical = {
      "Now",
      "Birthdays",
      "%@'s Birthday",
      "%@'s Birthday, %d years old",
      "Not Connected",
      "It appears that this machine is either not connected to the internet or a site is "
      "down.\nPress "
      "Continue to try anyway.",
      "Continue",
      "Cancel",
      "OK",
      "Could not connect",
      "Please try again later or contact the developer.",
      "Tidewell is up-to-date",
      "You have the most recent version of Tidewell.",
      "A New Version is Available",
      "A newer version of Tidewell is available (version %@).  Download it now?",
      "Warning",
  };
  std::string defaultTable = test::readText(Resources::folder() + "/strings/en/Default.strings");
  Table parsed = StringsFile::parse(defaultTable);
  for (const auto& key : identical) {
    EXPECT_EQ(english.localized(key), key);
    EXPECT_EQ(parsed.count(key), 1u) << "missing from Default.strings: " << key;
  }
  // The screen-saver warning keeps its key; the English text speaks of a compositing manager.
  const std::string quartz =
      "This feature relies on Quartz Extreme to composite the Tidewell window over the screen "
      "saver window.  You do not appear to have Quartz Extreme, so it is likely that the graphics "
      "become jerky.\n\nIf you want Tidewell to appear over a screen saver and do not like the "
      "quality of the result, try a more basic screen saver module like 'Computer Name'.";
  ASSERT_EQ(parsed.count(quartz), 1u);
  // The key does not contain these words, so finding them shows that the text came from the file.
  EXPECT_NE(english.localized(quartz).find("compositing manager"), std::string::npos);
  EXPECT_TRUE(log.lines().empty());  // the shipped files parse cleanly
}

// Every language that ships has every English text, with the same placeholders in the same order.
TEST(ShippedStringTables, EveryLanguageTranslatesEveryTextWithItsPlaceholders) {
  // Collects the character after each '%', so "%@'s Birthday, %d years old" gives "@d". The second
  // '%' of "%%" is stepped over and starts no new placeholder. Stopping one short of the end keeps
  // text[++i] in range when a text ends in '%'.
  auto placeholders = [](const std::string& text) {
    std::string found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '%') found += text[++i];
    return found;
  };
  const std::string strings = Resources::folder() + "/strings";
  LogCapture log;
  // Languages are listed by hand: a new one is checked only once it is added here.
  for (const char* language : {"de"}) {
    for (const char* table : {"Default", "Localised"}) {
      Table english = StringsFile::parse(test::readText(strings + "/en/" + table + ".strings"));
      Table translated =
          StringsFile::parse(test::readText(strings + "/" + language + "/" + table + ".strings"));
      // With an empty English table the loop below would pass without comparing anything.
      ASSERT_FALSE(english.empty()) << table;
      for (const auto& [key, text] : english) {
        SCOPED_TRACE(std::string(language) + "/" + table + ": " + key);
        auto entry = translated.find(key);
        // Has to stop the test, not just note the failure, because entry is dereferenced on the
        // next line.
        ASSERT_NE(entry, translated.end()) << "no translation";
        EXPECT_EQ(placeholders(entry->second), placeholders(text));
      }
      // The other direction: a translated key that English lacks, such as one left behind when the
      // English key was reworded.
      for (const auto& [key, text] : translated)
        EXPECT_EQ(english.count(key), 1u)
            << language << "/" << table << " has an unknown key: " << key;
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tw
