/*
 * Checks how a command line becomes an argument vector: parse() splits it into words, expand()
 * puts values into them, and quotedLine() goes the other way. Splitting comes before the values
 * are filled in, so a value cannot create new arguments however it looks. A template that does not
 * parse has an error and no words, and its expansion fails with that same error. Expansion also
 * refuses values that would act as an option or as code for an interpreter.
 */
#include "services/CommandTemplate.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Words = std::vector<std::string>;

// Single quotes keep everything literal, backslashes included. Inside double quotes a backslash
// escapes a quote or a dollar sign but stays in front of other letters, as in \a. Quoted and bare
// pieces that touch form one word, and '' is a word of its own although it is empty, while empty
// text gives no words.
TEST(CommandTemplate, SplitsShellLikeWords) {
  struct Case {
    const char* text;
    Words words;
  } cases[] = {
      {"khal  interactive", {"khal", "interactive"}},
      {"  lead and\ttrail  ", {"lead", "and", "trail"}},
      {"'single quoted $HOME \\n' x", {"single quoted $HOME \\n", "x"}},
      {"\"double \\\"q\\\" \\$ \\a\"", {"double \"q\" $ \\a"}},
      {"a\\ b c\\'d", {"a b", "c'd"}},
      {"pre'mid dle'post", {"premid dlepost"}},
      {"''", {""}},
      {"", {}},
      {"; rm -rf / | cat", {";", "rm", "-rf", "/", "|", "cat"}},
  };
  for (const auto& c : cases) {
    auto parsed = CommandTemplate::parse(c.text);
    EXPECT_TRUE(parsed.valid()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.words(), c.words) << c.text;
  }
}

TEST(CommandTemplate, RefusesUnbalancedQuotesWithAMessage) {
  // An escaped quote does not close the string, and a backslash at the very end has nothing to
  // escape, so both count as unfinished.
  for (const char* text : {"open 'file", "open \"file", "say \"a \\\"", "trailing \\"}) {
    auto parsed = CommandTemplate::parse(text);
    EXPECT_FALSE(parsed.valid()) << text;
    EXPECT_FALSE(parsed.error().empty()) << text;
    EXPECT_TRUE(parsed.words().empty()) << text;
    std::string why;
    EXPECT_FALSE(parsed.expand({}, &why));
    EXPECT_EQ(why, parsed.error());
  }
  // Positions count from one: in a 'b the letter is 1, the blank 2 and the opening quote 3.
  EXPECT_NE(CommandTemplate::parse("a 'b").error().find("position 3"), std::string::npos);
}

TEST(CommandTemplate, ExpandsPlaceholdersInsideTheirOwnArgument) {
  std::map<std::string, std::string> values{
      {"uid", "a b;$(reboot)"}, {"date", "2026-12-18"}, {"empty", ""}};
  // An empty value joins its neighbours, so x{empty}y gives xy. An unknown name keeps its braces,
  // and doubled braces stand for single literal ones instead of a placeholder.
  auto argv = CommandTemplate::parse("show --uid={uid} {uid} '{date}' x{empty}y {unknown} {{uid}}")
                  .expand(values);
  ASSERT_TRUE(argv);
  EXPECT_EQ(*argv, (Words{"show", "--uid=a b;$(reboot)", "a b;$(reboot)", "2026-12-18", "xy",
                          "{unknown}", "{uid}"}));
}

TEST(CommandTemplate, RefusesAWholeArgumentValueThatLooksLikeAnOption) {
  std::map<std::string, std::string> values{{"file", "--exec=evil"}};
  std::string why;
  EXPECT_FALSE(CommandTemplate::parse("open {file}").expand(values, &why));
  // The reason names the placeholder, so the user can find the part of the command that was
  // refused.
  EXPECT_NE(why.find("{file}"), std::string::npos);
  // Quoting does not help, because the quotes are gone once the words are split and the value is
  // still the whole argument.
  EXPECT_FALSE(CommandTemplate::parse("open \"{file}\"").expand(values));
  // Inside a longer argument the value cannot be an option of its own.
  EXPECT_TRUE(CommandTemplate::parse("open --path={file}").expand(values));
  EXPECT_TRUE(CommandTemplate::parse("open -- x{file}").expand(values));
  // A blank command leaves no program to run, so expansion fails with a reason even though no
  // value is at fault.
  EXPECT_FALSE(CommandTemplate::parse("   ").expand(values, &why));
  EXPECT_FALSE(why.empty());
}

// What counts is where the argument's first character comes from. With an empty date, {date}{uid}
// becomes --help and is refused, while -{uid} becomes ---help and runs, since its first dash is
// written in the template.
TEST(CommandTemplate, RefusesAnyArgumentWhoseFirstCharacterIsAValuesDash) {
  std::map<std::string, std::string> values{{"uid", "--help"}, {"date", ""}, {"name", "-x"}};
  struct Case {
    const char* text;
    bool runs;
  } cases[] = {
      {"show {uid}.ics", false},      // the value begins the argument
      {"show {date}{uid}", false},    // an empty value before it leaves the dash first
      {"show '{uid}'suffix", false},  //
      {"show x{uid}", true},          // a literal first character
      {"show -{uid}", true},          // the dash is the user's own
      {"show --name={name}", true},   //
      {"show {date}", true},          // empty: nothing taken for an option
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(CommandTemplate::parse(c.text).expand(values, &why).has_value(), c.runs)
        << c.text << ": " << why;
  }
}

TEST(CommandTemplate, RefusesValuesHandedToAShellOrInterpreterAsCode) {
  // The value does not begin with a dash, so a refusal in this table comes from the rule about
  // code and not from the one about options.
  std::map<std::string, std::string> values{{"uid", "x; reboot"}};
  struct Case {
    const char* text;
    bool runs;
  } cases[] = {
      {"sh -c \"khard show {uid}\"", false},
      {"/bin/bash -lc 'open {uid}'", false},
      {"env LANG=C dash -c 'open {uid}'", false},
      {"python3.11 -c 'import sys; print(\"{uid}\")'", false},
      {"perl -e 'print \"{uid}\"'", false},
      {"sh -c 'open \"$1\"' sh x{uid}", false},  // after the script, but not on its own
      {"sh -c 'open \"$1\"' sh {uid}", true},    // the safe form: $1 is data
      {"sh script.sh {uid}", true},              // a script file, no code in the arguments
      {"khard show {uid}", true},
      {"bash -c 'echo {{uid}}'", true},  // literal braces, no placeholder
  };
  for (const auto& c : cases) {
    auto command = CommandTemplate::parse(c.text);
    std::string why;
    EXPECT_EQ(command.expand(values, &why).has_value(), c.runs) << c.text << ": " << why;
    // The problem can be asked for without any values: it depends on where the placeholders stand
    // in the template, so the answer must agree with what expand() does.
    EXPECT_EQ(command.shellCodeProblem().empty(), c.runs) << c.text;
  }
}

// The line the preferences window shows for an argument vector reads back as the same vector,
// whatever the arguments hold; plain words stay unquoted.
TEST(CommandTemplate, AQuotedLineReadsBackAsTheSameArguments) {
  // A single quote cannot stand inside single quotes, so it's is written as 'it' then \' then 's'.
  // An empty argument needs '' or it would vanish when read back, and letters outside ASCII are
  // quoted as well.
  struct Case {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"gnome-calendar", "--uuid=abc-1", "/home/ann/cal.ics"},
       "gnome-calendar --uuid=abc-1 /home/ann/cal.ics"},
      {{"show", "/home/ann/My Calendars/a b.ics"}, "show '/home/ann/My Calendars/a b.ics'"},
      {{"show", "it's"}, "show 'it'\\''s'"},
      {{"show", ""}, "show ''"},
      {{"show", "$(reboot)", "a;b", "\"q\"", "back\\slash", "{uid}", "tab\there"},
       "show '$(reboot)' 'a;b' '\"q\"' 'back\\slash' '{uid}' 'tab\there'"},
      {{"show", "Zo\u00eb"}, "show 'Zo\u00eb'"},
  };
  for (const Case& c : cases) {
    const std::string line = CommandTemplate::quotedLine(c.arguments);
    EXPECT_EQ(line, c.line);
    CommandTemplate back = CommandTemplate::parse(line);
    ASSERT_TRUE(back.valid()) << line << ": " << back.error();
    // Compares the split words and not an expansion, so the literal {uid} argument has to survive
    // only the parsing here.
    EXPECT_EQ(back.words(), c.arguments) << line;
  }
}

// Names come in order of first appearance. The second {uid} adds nothing, and the doubled braces
// around kind name no placeholder.
TEST(CommandTemplate, NamesThePlaceholdersItHoldsOnceEach) {
  EXPECT_EQ(
      CommandTemplate::parse("cal {uid} --at={date}{uid} '{{kind}}' \"{file}\"").placeholderNames(),
      (std::vector<std::string>{"uid", "date", "file"}));
}

}  // namespace
}  // namespace tw
