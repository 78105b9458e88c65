// Robustness of the reader: real-world files and hostile inputs neither crash nor hang it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/LogCapture.h"
#include "calendar/Alarm.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Event.h"
#include "calendar/Todo.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

// Feeds text to CalendarStore from corpus files, truncations, random edits, oversized shapes and
// random property lines, then calls getters on whatever came back. Most cases check no values:
// returning at all is the pass, and a scan without a result is accepted except in HostileShapes.
// That test also checks that a list came back and counts the excluded dates. The last test
// bypasses the scanner and hands lines straight to the components. The tests share the fixture's
// calendar, pinned zone and log capture.
class CorpusTest : public ::testing::Test {
 protected:
  std::optional<ComponentList> scan(std::string_view text) {
    return CalendarStore::scanText(text, calendar_);
  }
  // Every component's readers, so that whatever was read is also looked at.
  static void touch(const ComponentList& components) {
    // The results are discarded because only the calls matter; pointers are followed unchecked, so
    // a list must hold no null component or alarm.
    for (const auto& component : components) {
      (void)component->title();
      (void)component->getDuration();
      (void)component->borderColour();
      for (const auto& alarm : component->alarms()) (void)alarm->getDuration();
    }
  }

  // Pins the default zone, so times written without one do not depend on the machine.
  test::ZoneGuard zone_{"Europe/London"};
  LogCapture log_;  // the hostile inputs log a lot; keep it off standard error
  Calendar calendar_{"corpus", true, "", "#336699"};
};

TEST_F(CorpusTest, EveryCorpusFileIsRead) {
  const std::filesystem::path folder = std::filesystem::path(TIDEWELL_CORPUS) / "ics";
  // Iterating a folder that does not exist would throw, so a checkout without the corpus skips
  // instead.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  int files = 0, withComponents = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ics") continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    auto components = CalendarStore::scanDocument(entry.path().string(), calendar_);
    // An unreadable file has already been counted, so it weighs against the ratio checked at the
    // end.
    if (!components) continue;
    touch(*components);
    if (!components->empty()) ++withComponents;
  }
  EXPECT_GT(files, 0);
  // Integer division: of 5 files at least 3 must yield a component, of 1 file that one.
  EXPECT_GT(withComponents, files / 2);
}

TEST_F(CorpusTest, EveryPrefixOfARealFileIsRead) {
  const std::string text = test::readText(test::fixture("ics/realworld.ics"));
  ASSERT_FALSE(text.empty());
  // The bound is inclusive, so both the empty text and the whole file are scanned. Cuts fall at
  // every byte, also between a CR and its LF. The work grows with the square of the fixture's
  // size.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    auto components = scan(std::string_view(text).substr(0, length));
    if (components) touch(*components);
  }
}

TEST_F(CorpusTest, MutatedFilesAreRead) {
  const std::string original = test::readText(test::fixture("ics/realworld.ics"));
  ASSERT_FALSE(original.empty());
  const std::string alphabet = ":;\"\r\n \t\\,=ZTPWDHMS0123456789-+";
  // A fixed seed, with plain remainders instead of library distributions, gives the same edits on
  // every platform, so a failing round can be repeated.
  std::mt19937 random(20080315);
  for (int round = 0; round < 400; ++round) {
    std::string text = original;
    int edits = 1 + static_cast<int>(random() % 40);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // At the end of the text erase removes only what is left: 8 bytes asked for at the last
          // position remove one.
          text.erase(at, 1 + random() % 8);
          break;
        default:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
      }
      // Erasing can empty the text, and the next edit takes a remainder by its size, which must
      // not be zero.
      if (text.empty()) text = "x";
    }
    auto components = scan(text);
    if (components) touch(*components);
  }
}

TEST_F(CorpusTest, HostileShapes) {
  const std::string huge(4 << 20, 'x');
  std::string manyContinuations;
  // The leading space marks a folded line. The shapes use these both with no line before them to
  // continue and after a BEGIN.
  for (int i = 0; i < 200'000; ++i) manyContinuations += " more\r\n";
  std::string manyEvents;
  // Neither the events nor the alarms are closed, so the input ends with everything still open.
  for (int i = 0; i < 20'000; ++i) manyEvents += "BEGIN:VEVENT\nSUMMARY:e\nBEGIN:VALARM\n";
  std::string manyExdates = "BEGIN:VEVENT\nEXDATE;TZID=Europe/Paris:20080101T100000";
  for (int i = 0; i < 50'000; ++i) manyExdates += ",20080101T100000";
  manyExdates += "\nEND:VEVENT\n";
  std::string manyRuleParts = "BEGIN:VEVENT\nRRULE:FREQ=DAILY";
  // Each round adds a repeated part, an unknown one, an empty one and a bare equals sign.
  for (int i = 0; i < 50'000; ++i) manyRuleParts += ";BYDAY=MO,TU;X=1;;=";
  manyRuleParts += "\nEND:VEVENT\n";
  std::string manyQuotes =
      "BEGIN:VEVENT\nDTSTART;" + std::string(100'000, '"') + ":20080101\nEND:VEVENT\n";

  // The last shape passes its length because construction from a plain literal would stop at the
  // first NUL, after 13 characters. The 40 are the literal's 39 characters and its terminator.
  const std::string shapes[] = {
      "BEGIN:VEVENT\nSUMMARY:" + huge + "\nDESCRIPTION:tdw++ " + huge + "\nEND:VEVENT\n",
      "BEGIN:VEVENT\nDTSTART:" + huge + "\nDURATION:P" + huge + "\nEND:VEVENT\n",
      "BEGIN:VEVENT\nX" + std::string(1 << 20, ';') + "\nEND:VEVENT\n",
      manyContinuations,
      "BEGIN:VEVENT\n" + manyContinuations + "END:VEVENT\n",
      manyEvents,
      manyExdates,
      manyRuleParts,
      manyQuotes,
      std::string(1 << 20, '\n'),
      std::string(1 << 20, '\r'),
      std::string("BEGIN:VEVENT\n\0\0\0\nSUMMARY:\0x\nEND:VEVENT\n", 40),
  };
  for (const std::string& text : shapes) {
    auto components = scan(text);
    // Even text without any component must give a list, though it may be empty.
    ASSERT_TRUE(components);
    touch(*components);
  }
  // One date in the opening line plus 50,000 appended; all are equal, so this also shows that
  // duplicates are kept.
  EXPECT_EQ(scan(manyExdates)->front()->exdates().size(), 50'001u);
}

TEST_F(CorpusTest, RandomLinesInEveryKindOfComponent) {
  const std::string names[] = {"SUMMARY",       "UID",       "DESCRIPTION", "EXDATE",
                               "DTSTART",       "DTEND",     "DURATION",    "RRULE",
                               "RECURRENCE-ID", "COMPLETED", "DUE",         "PRIORITY",
                               "X-OTHER",       "RDATE",     "SEQUENCE",    ""};
  // Pieces are joined without separators, so a colon after the name, or a well-formed value, comes
  // up only by chance.
  const std::string pieces[] = {":",
                                ";",
                                "\"",
                                "TZID=",
                                "VALUE=DATE",
                                "Z",
                                "T",
                                "2008",
                                "0315",
                                "FREQ=",
                                "WEEKLY",
                                "BYDAY=",
                                "-",
                                "1",
                                "MO",
                                ",",
                                "P",
                                "\\",
                                "tdw++",
                                " ",
                                "UNTIL=",
                                "BYMONTHDAY=",
                                "COUNT=",
                                "W.",
                                "/a/b/Europe/Paris",
                                "\xC3\xA9",
                                "VALUE=DATE-TIME",
                                "/",
                                "VALUE=PERIOD",
                                "PT1H"};
  std::mt19937 random(42);
  for (int round = 0; round < 3'000; ++round) {
    std::string line = names[random() % std::size(names)];
    // From 0 to 11 pieces; with 0 the line is a bare name, or empty when the empty name was drawn.
    int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) line += pieces[random() % std::size(pieces)];
    // Fresh components each round, so a failure depends on one line and not on those before it.
    Event event;
    Todo todo;
    Alarm alarm;
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (Component* component : {static_cast<Component*>(&event), static_cast<Component*>(&todo),
                                 static_cast<Component*>(&alarm)}) {
      component->addProperty(line);
      (void)component->getDuration();
      (void)component->allDayDays();
    }
  }
}

}  // namespace
}  // namespace tw
