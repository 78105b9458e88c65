// The reader's line handling against a plain character-by-character unfolding: texts built from
// markers, line ends (LF, CR LF, lone CR), continuation spaces and short values must give the
// same components whichever way their lines are cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "base/LogCapture.h"
#include "calendar/Alarm.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"

namespace tw {
namespace {

// CR LF is LF, an LF followed by a space vanishes with the space, every other LF ends a line,
// and the empty line after the text's final line end is not one.
std::vector<std::string> plainUnfolding(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t end = 0;
    if (text[i] == '\n')
      end = 1;
    else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      end = 2;
    if (end == 0) {
      lines.back().push_back(text[i]);
      continue;
    }
    i += end - 1;
    if (i + 1 < text.size() && text[i + 1] == ' ')
      ++i;
    else
      lines.emplace_back();
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::string describe(const std::optional<ComponentList>& components) {
  if (!components) return "none";
  std::string text;
  for (const auto& component : *components) {
    text += "[" + component->summary() + "|" + component->uidText();
    for (const auto& alarm : component->alarms()) text += "|alarm " + alarm->summary();
    text += "]";
  }
  return text;
}

class ReaderLinesTest : public ::testing::Test {
 protected:
  void expectSameAsPlainUnfolding(const std::string& text) {
    std::string expected;
    {
      LogCapture log;
      expected = describe(CalendarStore::parseLines(plainUnfolding(text), calendar_));
      for (const auto& line : log.lines()) expected += "\n" + line;
    }
    std::string actual;
    {
      LogCapture log;
      actual = describe(CalendarStore::scanText(text, calendar_));
      for (const auto& line : log.lines()) actual += "\n" + line;
    }
    EXPECT_EQ(actual, expected) << testing::PrintToString(text);
  }

  Calendar calendar_{"lines-test", true, "", "#0E61B9"};
};

TEST_F(ReaderLinesTest, EdgesOfLinesAndFolds) {
  const std::string texts[] = {
      "BEGIN:VEVENT\r\r\nSUMMARY:a\r\r\nEND:VEVENT\r\n",   // CR before CR LF stays in the line
      "BEGIN:VEVENT\nSUMMARY:a\n \r\nUID:u\nEND:VEVENT",   // a fold, then at once a line end
      "BEGIN:VEVENT\nSUMMARY:a\r\n \r\n b\nEND:VEVENT\n",  // folds around an empty piece
      "BEGIN:VEVENT\nSUMMARY:a\n\n\nEND:VEVENT\n\n",       // empty lines inside and at the end
      "BEGIN:VEVENT\nSUMMARY:a\r\nEND:VEVENT\n ",          // the text ends in a fold
      "BEGIN:VEVENT\nSUMMARY:a\r\n\r\n \nEND:VEVENT",      // an empty line folded into nothing
      "\n ",
      "\r\n \r\n ",
      "\n\n",
      " \n",
      "\r",
      "\r\r\n",
  };
  for (const auto& text : texts) expectSameAsPlainUnfolding(text);
}

TEST_F(ReaderLinesTest, RandomTextsOfLinePieces) {
  const std::string_view pieces[] = {
      "BEGIN:VEVENT",
      "END:VEVENT",
      "BEGIN:VTODO",
      "END:VTODO",
      "BEGIN:VALARM",
      "END:VALARM",
      "SUMMARY:",
      "UID:",
      "BEGIN:VEV",
      "ENT",
      "a",
      "b\\,c",
      " ",
      " ",
      "\n",
      "\n",
      "\n",
      "\r\n",
      "\r\n",
      "\r",
      "\t",
  };
  std::mt19937 random(20260105);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(1, 60);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    expectSameAsPlainUnfolding(text);
    if (HasFailure()) break;
  }
}

// Fields cut at every ':' and ';' outside a quoted section that closes later in the line.
std::vector<std::string> plainFields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      if (auto close = line.find('"', i + 1); close != std::string_view::npos) {
        fields.back().append(line.substr(i, close - i + 1));
        i = close;
        continue;
      }
    }
    if (line[i] == ':' || line[i] == ';')
      fields.emplace_back();
    else
      fields.back().push_back(line[i]);
  }
  return fields;
}

TEST(ReaderFields, RandomLinesOfCutsAndQuotes) {
  const char alphabet[] = {':', ';', '"', '"', 'a', 'B', '=', ',', ' '};
  std::mt19937 random(20090602);
  std::uniform_int_distribution<std::size_t> character(0, std::size(alphabet) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 5000; ++round) {
    std::string line;
    for (int n = length(random); n > 0; --n) line += alphabet[character(random)];
    ASSERT_EQ(Component::splitFields(line), plainFields(line)) << line;
  }
}

}  // namespace
}  // namespace tw
