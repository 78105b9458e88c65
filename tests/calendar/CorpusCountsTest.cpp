// Occurrences of the shared real-world calendar files over a fixed window, against the table in
// corpus_counts.tsv: no file may give fewer than the table says.
//
// The table's rows are "file<TAB>count", or "file<TAB>count<TAB>reason" where a count was
// lowered on purpose. To print the counts of the present build in the table's form, run the
// test with TIDEWELL_CORPUS_COUNTS_OUT set to a file name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/LogCapture.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

const std::filesystem::path kTable =
    std::filesystem::path(TIDEWELL_FIXTURES).parent_path() / "calendar" / "corpus_counts.tsv";

// The occurrences the file's events give from 1 January 1990 to 1 January 2040 (UTC), read in
// Europe/Paris, overrides linked as the store links them.
std::size_t occurrencesOf(const std::filesystem::path& file) {
  Calendar calendar{"corpus", true, "", "#336699"};
  auto components = CalendarStore::scanDocument(file.string(), calendar);
  if (!components) return 0;
  CalendarStore::allocateRecurrenceIds(*components);
  const CalendarDate from = CalendarDate::fromFields(1990, 1, 1, 0, 0, 0, TimeZone::utc());
  const CalendarDate to = CalendarDate::fromFields(2040, 1, 1, 0, 0, 0, TimeZone::utc());
  OccurrenceList list;
  for (const auto& component : *components) component->getEventsBetween(from, to, list);
  return list.size();
}

struct Row {
  std::size_t count = 0;
  std::string reason;
};

std::map<std::string, Row> readTable() {
  std::map<std::string, Row> rows;
  std::ifstream in(kTable);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::string name, count, reason;
    std::getline(fields, name, '\t');
    std::getline(fields, count, '\t');
    std::getline(fields, reason);
    rows[name] = Row{static_cast<std::size_t>(std::strtoull(count.c_str(), nullptr, 10)), reason};
  }
  return rows;
}

TEST(CorpusCountsTest, NoCorpusFileGivesFewerOccurrencesThanTheTable) {
  const std::filesystem::path folder = std::filesystem::path(TIDEWELL_CORPUS) / "ics";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  test::ZoneGuard zone("Europe/Paris");
  LogCapture log;  // the corpus holds broken files on purpose

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".ics") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  std::map<std::string, std::size_t> counts;
  for (const auto& file : files) counts[file.filename().string()] = occurrencesOf(file);

  if (const char* out = std::getenv("TIDEWELL_CORPUS_COUNTS_OUT")) {
    std::ofstream table(out);
    for (const auto& [name, count] : counts) table << name << '\t' << count << '\n';
  }

  const auto rows = readTable();
  ASSERT_FALSE(rows.empty()) << "no table at " << kTable;
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    auto found = counts.find(name);
    ASSERT_NE(found, counts.end()) << "the corpus lacks a file the table lists";
    EXPECT_GE(found->second, row.count) << "fewer occurrences than the table records";
  }
}

}  // namespace
}  // namespace tw
