// The store read on many threads gives exactly what it gives on one: calendars, components,
// overrides, occurrences and log lines, in the same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/DefaultsStore.h"
#include "base/LogCapture.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "calendar/Occurrence.h"
#include "tests/calendar/ReaderTestSupport.h"
#include "tests/calendar/ReadingDump.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

using test::locationOf;

// Everything a read on the given number of threads gives (see describeReading).
std::string readStore(const StoreLocation& location, unsigned threads) {
  LogCapture log;
  DefaultsStore defaults;  // in memory
  CalendarStore parser(location, &defaults);
  parser.setReadThreads(threads);
  parser.readPropertyList();
  return test::describeReading(parser, log);
}

void expectSameOnEveryPool(const StoreLocation& location) {
  // What the process says once only (an unknown zone name) is said by a first reading.
  readStore(location, 1);
  const std::string single = readStore(location, 1);
  EXPECT_NE(single.find("calendar "), std::string::npos);
  for (unsigned threads : {2u, 5u, 64u}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(readStore(location, threads), single);
  }
  EXPECT_EQ(readStore(location, 0), single);  // the default pool
}

class ParallelReadTest : public ::testing::Test {
 protected:
  test::ZoneGuard zone_{"Europe/Paris"};
};

TEST_F(ParallelReadTest, FixtureStoresReadTheSameOnAnyPool) {
  for (const auto& [name, location] : test::fixtureStores()) {
    SCOPED_TRACE(name);
    expectSameOnEveryPool(location);
  }
}

// A generated vdir store (see writeGeneratedStore).
TEST_F(ParallelReadTest, GeneratedStoreReadsTheSameOnAnyPool) {
  test::TempDir store;
  test::writeGeneratedStore(store);
  expectSameOnEveryPool(locationOf(StoreLocation::Layout::Vdir, store.path()));
}

// The shared corpus of real-world files as one calendar of a vdir store: hostile inputs that log
// a great deal, so the order of the log lines is put to the test.
TEST_F(ParallelReadTest, CorpusReadsTheSameOnAnyPool) {
  const fs::path corpus = fs::path(TIDEWELL_CORPUS) / "ics";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  test::TempDir store;
  fs::create_directories(store.file("corpus"));
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.path().extension() == ".ics")
      fs::create_symlink(entry.path(), store.file("corpus/" + entry.path().filename().string()));
  expectSameOnEveryPool(locationOf(StoreLocation::Layout::Vdir, store.path()));
}

}  // namespace
}  // namespace tw
