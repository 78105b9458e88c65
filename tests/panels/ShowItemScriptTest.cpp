/*
 * Compares generated AppleScript text with exact expected strings, without running it. One script
 * finds a calendar by key, then by uid, and shows an item in it; the other opens a day. The last
 * test covers the quoting and placeholder filling that keep inserted values inside their literals.
 */
#include "panels/ShowItemScript.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(ShowItemScript, ItemScriptShowsTheItemOfItsKindInItsCalendar) {
  EXPECT_EQ(ShowItemScript::itemScript("Work-Key", "events", "E-1@example.org"),
            "tell application \"iCal\"\n"
            "activate\n"
            "set theCalendarKey to \"Work-Key\"\n"
            "try\n"
            "set theCalendar to first calendar whose key is theCalendarKey\n"
            "on error\n"
            "set theCalendar to first calendar whose uid is theCalendarKey\n"
            "end try\n"
            "show (first events of theCalendar whose uid is \"E-1@example.org\")\n"
            "end tell");
  // The kind word goes into the script as given, so only the line that differs is checked here.
  std::string todo = ShowItemScript::itemScript("Home", "todos", "T-7");
  EXPECT_NE(todo.find("show (first todos of theCalendar whose uid is \"T-7\")\n"),
            std::string::npos);
}

TEST(ShowItemScript, RecurringEventScriptViewsTheDayAtNoon) {
  EXPECT_EQ(ShowItemScript::recurringEventScript("12/18/2026"),
            "tell application \"iCal\"\n"
            "activate\n"
            "view calendar at date \"12/18/2026 12:00 PM\"\n"
            "end tell");
}

TEST(ShowItemScript, QuotesAndBackslashesCannotEndTheLiteral) {
  // A uid that tries to close its literal and run a command of its own.
  std::string uid = "x\") \n do shell script \"rm -rf ~\" --\\";
  std::string script = ShowItemScript::itemScript("k\\\"", "events", uid);
  // In the script k\" has become k\\\": the backslash is doubled and the quote gains one of its
  // own.
  EXPECT_NE(script.find("set theCalendarKey to \"k\\\\\\\"\"\n"), std::string::npos);
  EXPECT_NE(script.find("whose uid is \"x\\\") \n do shell script \\\"rm -rf ~\\\" --\\\\\")"),
            std::string::npos);
  EXPECT_EQ(ShowItemScript::stringLiteral(""), "\"\"");
  EXPECT_EQ(ShowItemScript::stringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // A value holding the placeholder is text, not a place for the next value.
  EXPECT_EQ(ShowItemScript::fill("%@-%@", {"%@", "b"}), "%@-b");
  // With more placeholders than values, the one left over stays in the text.
  EXPECT_EQ(ShowItemScript::fill("%@ %@", {"only"}), "only %@");
}

}  // namespace
}  // namespace tw
