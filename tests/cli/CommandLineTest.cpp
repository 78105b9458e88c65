/*
 * Checks how command lines are read and how listings are written by calling the parsers and
 * formatters directly, without starting the program. On the way in, arguments pass through
 * CommandOptions and dates through DateTimeArgument; on the way out, rows pass through
 * AgendaPrinter, HumanText and JsonText. Expected texts are compared exactly, because users and
 * scripts read them. The date test is the one that changes state shared by the process: it sets TZ
 * and resets the default time zone around its checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/TimeZone.h"
#include "calendar/Occurrence.h"
#include "cli/AgendaPrinter.h"
#include "cli/CommandLine.h"
#include "cli/CommandOptionTable.h"
#include "cli/CommandOptions.h"
#include "cli/DateTimeArgument.h"
#include "cli/HumanText.h"
#include "cli/JsonText.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

TEST(DateTimeArgumentTest, ReadsTheIsoFormsInTheLocalZoneUnlessAZoneIsGiven) {
  test::ScopedEnv tz("TZ", "Europe/Berlin");
  // Has to follow the change of TZ, so that a default zone worked out earlier is not used in place
  // of Berlin.
  TimeZone::resetDefault();
  const double nineCet = 1899705600.0;  // 2030-03-14T08:00:00Z
  // Times without a zone are Berlin's, one hour ahead of UTC in March, so 09:00 is 08:00Z; with an
  // offset, 10:30+02:30 gives the same instant. A date alone means local midnight, nine hours
  // earlier. Dates that do not exist are refused, not rolled over: 2030 is no leap year, so 29
  // February does not become 1 March.
  struct Case {
    const char* text;
    std::optional<double> instant;
  } cases[] = {
      {"2030-03-14T09:00:00", nineCet},
      {"2030-03-14T09:00", nineCet},
      {"2030-03-14 09:00:00", nineCet},
      {"20300314T090000", nineCet},
      {"2030-03-14T08:00:00Z", nineCet},
      {"2030-03-14T10:30:00+02:30", nineCet},
      {"2030-03-14T03:00:00-0500", nineCet},
      {"2030-03-14T10:00+02", nineCet},
      {"2030-03-14T09:00:00.5", nineCet + 0.5},
      {"2030-03-14", nineCet - 9 * 3600},
      {"2030-07-01T12:00:00", 1909130400.0},  // summer time: +02:00
      {"2030-02-29T10:00:00", std::nullopt},
      {"2030-13-01", std::nullopt},
      {"2030-03-14T24:00", std::nullopt},
      {"2030-03-14T09:60", std::nullopt},
      {"2030-03-14T09:00:00+", std::nullopt},
      {"2030-03-14T09", std::nullopt},
      {"2030-03-14X", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto read = DateTimeArgument::parse(c.text);
    // Stops at a mismatch, so that past this line both sides hold a value or neither does, and the
    // dereference below is valid.
    ASSERT_EQ(read.has_value(), c.instant.has_value()) << c.text;
    if (read) {
      EXPECT_DOUBLE_EQ(*read, *c.instant) << c.text;
    }
  }
  TimeZone::resetDefault();
}

TEST(CommandOptionsTest, ReportsBadOptionsInOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"agenda"}, "unknown command 'agenda'"},
      {{"list", "--bogus"}, "unknown option '--bogus'"},
      {{"list", "--store"}, "option '--store' needs a value"},
      {{"list", "--json=yes"}, "option '--json' takes no value"},
      {{"list", "extra"}, "unexpected argument 'extra'"},
      {{"todos", "--follow"}, "--follow works with list, special, next and render only"},
      {{"list", "--layout", "flat"}, "unknown layout 'flat' (folder, nodes or vdir)"},
      {{"list", "--now", "soon"},
       "cannot read 'soon' given to --now (ISO 8601, such as 2008-03-14T09:30:00 or "
       "2008-03-14T08:30Z)"},
  };
  for (const auto& c : cases) {
    // Declared anew for each case, so a message left by the one before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(CommandOptions::parse(c.arguments, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Mixes both ways of giving a value, "--store=/s" and "--layout nodes", with flags that take
  // none.
  auto options = CommandOptions::parse(
      {"special", "--store=/s", "--layout", "nodes", "--contacts", "/c", "--json", "--follow"},
      error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->command, CommandOptions::Command::Special);
  EXPECT_EQ(options->store.store, "/s");
  EXPECT_EQ(options->store.layout, "nodes");
  EXPECT_EQ(options->store.contacts, "/c");
  EXPECT_TRUE(options->json && options->follow);
  // Options without a command are accepted, and Command::None records that no command was named.
  options = CommandOptions::parse({"--store", "/s"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->command, CommandOptions::Command::None);
}

// --help and the man page are written from the table of options; the parser takes exactly the
// options the table lists, each with the command its group names.
TEST(CommandOptionTableTest, EveryListedOptionIsTakenByItsCommandAndNoOtherIs) {
  using Group = CommandOptionTable::Group;
  // Picks a command line on which an option of the group is allowed; application options stand
  // alone, without a command. A group not named here is tried with list.
  auto commandFor = [](Group group) -> std::vector<std::string> {
    switch (group) {
      case Group::Next:
        return {"next"};
      case Group::Render:
        return {"render"};
      case Group::Application:
        return {};
      default:
        return {"list"};
    }
  };
  for (const auto& entry : CommandOptionTable::entries()) {
    SCOPED_TRACE(entry.name);
    std::vector<std::string> arguments = commandFor(entry.group);
    arguments.push_back(entry.name);
    // An empty value text in the table means that the option is a plain flag. Otherwise a filler
    // is added, since a missing value would be an error of its own.
    if (*entry.value) arguments.push_back(entry.group == Group::Application ? "0" : "json");
    std::string error;
    auto options = CommandOptions::parse(arguments, error);
    // Options of render are not interpreted at this stage; they are collected in extra, so the
    // first entry there must be the option itself.
    if (entry.group == Group::Render) {
      ASSERT_TRUE(options) << error;
      EXPECT_EQ(options->extra.front(), entry.name);  // handed on to the renderer
    } else {
      // The filler "json" is no sensible value for some options, a date for instance, so a failed
      // parse is allowed here as long as the option itself was recognised.
      EXPECT_TRUE(options || error.find("unknown option") == std::string::npos) << error;
    }
    if (entry.group == Group::Next || entry.group == Group::Application) {
      std::vector<std::string> elsewhere = {"todos", entry.name};
      if (*entry.value) elsewhere.push_back("0");
      EXPECT_FALSE(CommandOptions::parse(elsewhere, error));
      EXPECT_EQ(error, std::string("unknown option '") + entry.name + "'");
    }
    EXPECT_NE(CommandLine::usage().find(std::string("  ") + entry.name), std::string::npos);
    // The manual holds names in escaped form, with "\-" for each hyphen, so the name has to pass
    // through roff() before the search.
    EXPECT_NE(CommandOptionTable::manualText().find(CommandOptionTable::roff(entry.name)),
              std::string::npos);
  }
}

TEST(CommandOptionTableTest, WritesRoffThatTroffDoesNotMisread) {
  EXPECT_EQ(CommandOptionTable::roff("--no-all-day"), "\\-\\-no\\-all\\-day");
  // A line that begins with a dot or an apostrophe would be taken as a roff request; "\&", which
  // prints nothing, in front of it prevents that. The rule holds for each line, hence one example
  // at the start and one after the newline. A backslash is written as "\e".
  EXPECT_EQ(CommandOptionTable::roff(".ics files\n'quoted\\"), "\\&.ics files\n\\&'quoted\\e");
  std::string manual = CommandOptionTable::manualText();
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(manual.rfind(".SH OPTIONS\n", 0), 0u);
  EXPECT_NE(manual.find(".SS Options of render\n"), std::string::npos);
  EXPECT_NE(
      manual.find(".BI \\-\\-width \" W\"\nThe picture's width in points (1280 unless given).\n"),
      std::string::npos)
      << manual;
}

TEST(HumanTextTest, AlignsColumnsByDisplayWidth) {
  // Widths are terminal columns, not bytes or code points: the combining accent adds none, and the
  // two wide characters fill four columns with six bytes. One literal is split after \xff because
  // the b would otherwise be read as a further hex digit.
  struct Case {
    const char* text;
    std::size_t width;
  } widths[] = {
      {"Stand-up", 8},
      {"caf\xc3\xa9", 4},               // é, one code point
      {"cafe\xcc\x81", 4},              // e and a combining acute accent
      {"\xe4\xbc\x9a\xe8\xad\xb0", 4},  // 会議: two wide characters
      {"\xef\xbc\xa1", 2},              // a full-width A
      {"\xf0\x9f\x8e\x82", 2},          // a birthday cake emoji
      {"a\xff"
       "b",
       3},  // a byte that is not UTF-8 takes one column
      {"", 0},
  };
  for (const Case& c : widths) EXPECT_EQ(HumanText::displayWidth(c.text), c.width) << c.text;

  // The last argument lists the columns aligned to the right, here the third. Escaping comes
  // before measuring: the tab becomes the two characters "\t", so the second column is 8 wide, and
  // the 4-column title is followed by 4 spaces of padding and 2 of separation. The row whose last
  // field is empty ends without trailing spaces.
  std::string table = HumanText::table({{"in 5 mins", "\xe4\xbc\x9a\xe8\xad\xb0", "12"},
                                        {"in 2 hours", "cafe\xcc\x81", "3"},
                                        {"now", "Plan\tit", ""}},
                                       {2});
  EXPECT_EQ(table,
            "in 5 mins   \xe4\xbc\x9a\xe8\xad\xb0      12\n"
            "in 2 hours  cafe\xcc\x81       3\n"
            "now         Plan\\tit\n");
  EXPECT_EQ(HumanText::table({}), "");
}

TEST(HumanTextTest, KeepsEmptyFieldsAndEscapesControlCharacters) {
  // The empty field keeps its place: its two separators stand side by side as four spaces, so a
  // reader splitting at two spaces still finds three fields.
  EXPECT_EQ(HumanText::line({"1", "", "Call\tBob\nnow"}), "1    Call\\tBob\\nnow\n");
  EXPECT_EQ(HumanText::escaped(std::string("a\x01\x7f\rb\xc3\xa9", 7)), "a\\x01\\x7f\\rb\xc3\xa9");
}

TEST(JsonTextTest, ReplacesInvalidUtf8InsteadOfFailing) {
  JsonText::Value value = JsonText::Value::array();
  // \xff is never valid UTF-8 and \xc3 lacks its second byte, so each becomes a replacement
  // character, U+FFFD. The expected text also fixes the order of the keys as inserted, title
  // before ok.
  value.push_back({{"title", std::string("Caf\xff\xc3")}, {"ok", std::string("\xc3\xa9")}});
  EXPECT_EQ(JsonText::dump(value),
            "[{\"title\":\"Caf\xef\xbf\xbd\xef\xbf\xbd\",\"ok\":\"\xc3\xa9\"}]");
}

TEST(AgendaPrinterTest, MapsPrioritiesAsTheTodoPanelDoes) {
  // The cases sit at the edges of the bands: 1 to 4 give 1, 5 gives 2, and 6 to 9 give 3. Zero and
  // below count as no priority, shown as "-" with the value 4, which is above the real ones.
  struct Case {
    int priority;
    const char* text;
    int value;
  } cases[] = {{-3, "-", 4}, {0, "-", 4}, {1, "1", 1}, {4, "1", 1},
               {5, "2", 2},  {6, "3", 3}, {9, "3", 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(AgendaPrinter::priorityString(c.priority), c.text) << c.priority;
    EXPECT_EQ(AgendaPrinter::priorityValue(c.priority), c.value) << c.priority;
  }
}

// The listing's JSON is written straight into the text; it must read exactly as the values of
// rowObject dumped, in both forms, whatever the texts hold.
TEST(AgendaPrinterTest, WritesTheJsonOfItsRowsAsTheirValuesDump) {
  const double now = 1767600000;
  auto occurrence = test::oneOffOccurrence("Quote \" and \\ back", now, 3600, 7200, "uid-1");
  auto noUid = test::oneOffOccurrence("plain", now, 60, 120);
  // Covers what a hand-written JSON writer can get wrong: quotes and backslashes, control
  // characters, invalid and cut-off UTF-8, empty texts, and rows without an occurrence or without
  // a UID.
  std::vector<AgendaPrinter::Row> rows = {
      {occurrence, "in 1 hour", "Jan 5", "Quote \" and \\ back"},
      {nullptr, "tab\there", "new\nline \x01", "caf\xc3\xa9 \xe2\x86\x92"},
      {nullptr, "broken \xff\xfe", "cut \xe2\x82", "del \x7f"},
      {noUid, "", "", ""},
  };
  for (auto form : {AgendaPrinter::Form::Json, AgendaPrinter::Form::JsonLine}) {
    SCOPED_TRACE(form == AgendaPrinter::Form::Json ? "indented" : "one line");
    // An indent of -1 asks dump for a single line; 2 gives the indented form.
    const int indent = form == AgendaPrinter::Form::Json ? 2 : -1;
    JsonText::Value array = JsonText::Value::array();
    for (const auto& row : rows) array.push_back(AgendaPrinter::rowObject(row));
    EXPECT_EQ(AgendaPrinter::rows(rows, form), JsonText::dump(array, indent) + "\n");
    // The empty list is compared separately, since it has no row to put between the brackets.
    EXPECT_EQ(AgendaPrinter::rows({}, form),
              JsonText::dump(JsonText::Value::array(), indent) + "\n");
  }
}

}  // namespace
}  // namespace tw
