/*
 * Checks formatString, which fills printf-like specifiers and %@ from a list of typed arguments.
 * Most tests are tables of format, arguments and expected text, and the format is printed on a
 * mismatch to tell the rows apart.
 */
#include "base/StringFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

struct Case {
  const char* format;
  std::vector<FormatArgument> arguments;
  const char* expected;
};

using A = std::vector<FormatArgument>;
using S = std::string;

// The specifier decides how an argument is read, whatever type it holds. So -1 under %u is cut to
// 32 bits, giving 4294967295, while %lu keeps all 64.
TEST(StringFormat, FillsSpecifiersInOrder) {
  const std::vector<Case> cases = {
      {"in %@", A{S("2 hours 5 mins")}, "in 2 hours 5 mins"},
      {"%@'s Birthday, %d years old", A{S("Ann"), 40LL}, "Ann's Birthday, 40 years old"},
      {"%s and %i", A{S("x"), -3LL}, "x and -3"},
      {"%u %lu %ld %lld", A{7LL, 8LL, -9LL, 10LL}, "7 8 -9 10"},
      {"%u", A{-1LL}, "4294967295"},
      {"%lu", A{-1LL}, "18446744073709551615"},
      {"%f|%.2f|%g", A{1.5, 2.0 / 3.0, 0.25}, "1.500000|0.67|0.25"},
      {"%02d:%02d", A{7LL, 5LL}, "07:05"},
      {"[%5@][%-4d]", A{S("ab"), 3LL}, "[   ab][3   ]"},
      {"100%% sure", A{}, "100% sure"},
      {"%@ %@", A{12LL, 0.5}, "12 0.5"},  // numbers shown as text
      {"%d", A{2.9}, "2"},                // a real read as an integer
      {"%d", A{S("42 apples")}, "42"},    // a text read as an integer, as integerValue does
      {"é%.2@!", A{S("ñandú")}, "éña!"},  // precision counts characters, not bytes
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatString(c.format, c.arguments), c.expected) << c.format;
}

TEST(StringFormat, PositionsPickTheirArgument) {
  EXPECT_EQ(formatString("%2$@ %1$@", {S("world"), S("hello")}), "hello world");
  EXPECT_EQ(formatString("%1$@, %1$@ and %2$d", {S("a"), 3LL}), "a, a and 3");
}

// A specifier without an argument yields nothing but leaves the text around it, hence the two
// spaces in "a x b  c". One that is not understood stays as written.
TEST(StringFormat, MissingArgumentsAndOddTextNeverBreakIt) {
  const std::vector<Case> cases = {
      {"a %@ b %d c", A{S("x")}, "a x b  c"},
      {"%3$@", A{S("x")}, ""},
      {"ends in %", A{S("x")}, "ends in %"},
      {"unknown %k here", A{S("x")}, "unknown %k here"},
      {"%l", A{1LL}, "%l"},
      {"%", A{}, "%"},
      {"%0$@", A{S("x")}, "%0$@"},  // no position 0: kept as written
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatString(c.format, c.arguments), c.expected) << c.format;
}

TEST(StringFormat, HugeWidthsAreClamped) {
  // Neither number fits a 32-bit int. The precision is cut to 4096, and the size limit bounds the
  // width too. The comparison starts one character before '|', which skips the padding.
  std::string out = formatString("%999999999999d|%.99999999999f", {1LL, 1.0});
  EXPECT_LT(out.size(), 10000u);
  EXPECT_EQ(out.substr(out.find('|') - 1), "1|1." + std::string(4096, '0'));
}

}  // namespace
}  // namespace tw
