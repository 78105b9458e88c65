/*
 * Builds stores that are huge, deeply nested, cyclic, changing or oddly named in a temporary
 * folder, and checks that reading them still gives the right result. The in-process tests write
 * their files below dir, call readStore with a layout and then check the calendars or components
 * it holds. Sizes depend on scale, so the expected counts are worked out from the scaled figure
 * instead of being fixed. The last test runs the command line on such a store and checks the bytes
 * it prints.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/DefaultsStore.h"
#include "base/PropertyList.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Hostile sizes are scaled down in the sanitizer run (TIDEWELL_HOSTILE_SCALE=0.1).
double scale() {
  const char* text = std::getenv("TIDEWELL_HOSTILE_SCALE");
  double value = text ? std::atof(text) : 1.0;
  // atof gives 0 for text that is not a number, so an unusable, zero or negative setting falls
  // back to full size.
  return value > 0 ? value : 1.0;
}

int scaled(int full) {
  // The product is truncated: with a scale of 0.001, scaled(300) computes 0.3, which becomes 0 and
  // is raised to 1. The lower bound also keeps "n % files" further down from dividing by zero.
  return std::max(1, static_cast<int>(full * scale()));
}

std::string event(const std::string& uid, const std::string& summary) {
  // Both arguments go in unescaped, which lets a test plant a raw tab in the summary. The event
  // starts one hour after the --now of the command line test, so it still lies ahead in that list.
  return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
         "\r\nDTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\nEND:VEVENT\r\nEND:"
         "VCALENDAR\r\n";
}

std::size_t componentCount(CalendarStore& parser) {
  // Adds up per calendar, so a component reachable through two calendars counts twice. The link
  // test relies on this to notice a folder that is read again.
  std::size_t count = 0;
  for (const auto& calendar : parser.calendarsByOrder()) count += calendar->objects().size();
  return count;
}

std::unique_ptr<CalendarStore> readStore(const std::string& path, StoreLocation::Layout layout,
                                         DefaultsStore& defaults) {
  StoreLocation location;
  location.layout = layout;
  location.storePath = path;
  // The store is given the address of defaults, so defaults has to outlive the returned parser;
  // the fixture's member does.
  auto parser = std::make_unique<CalendarStore>(location, &defaults);
  parser->readPropertyList();
  return parser;
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports this in KiB as a high-water mark that never falls, so the difference of two
  // readings shows only growth beyond the earlier peak.
  return usage.ru_maxrss;
}

// GoogleTest builds a new fixture for each test, so neither files nor settings carry over from one
// test to the next.
class HostileStore : public ::testing::Test {
 protected:
  test::TempDir dir;
  DefaultsStore defaults;  // in memory
};

TEST_F(HostileStore, HundredThousandFilesInOneCalendar) {
  const int files = scaled(100000);
  fs::create_directories(dir.file("store/work"));
  for (int i = 0; i < files; ++i)
    dir.write("store/work/e" + std::to_string(i) + ".ics", event("u" + std::to_string(i), "Event"));
  auto parser = readStore(dir.file("store"), StoreLocation::Layout::Vdir, defaults);
  // Each file holds one event with its own UID, so a single skipped file makes the counts differ.
  EXPECT_EQ(componentCount(*parser), static_cast<std::size_t>(files));
}

TEST_F(HostileStore, OneHundredMegabyteFileIsReadWithBoundedMemory) {
  const std::size_t bytes = static_cast<std::size_t>(100.0 * 1024 * 1024 * scale());
  fs::create_directories(dir.file("store/big"));
  {
    // The inner block closes the stream, which flushes the last buffered bytes before the store is
    // read.
    std::ofstream out(dir.file("store/big/huge.ics"), std::ios::binary);
    out << "BEGIN:VCALENDAR\r\n";
    const std::string junk = "X-JUNK:" + std::string(1000, 'x') + "\r\n";
    // A junk line is 7 + 1000 + 2 = 1009 bytes, so the loop overshoots the wanted size by less
    // than one line.
    for (std::size_t written = 0; written < bytes; written += junk.size()) out << junk;
    // The 17 characters cut off are "BEGIN:VCALENDAR" and its line end, already written ahead of
    // the junk.
    out << event("big", "Big").substr(17);  // the event and the calendar's end
  }
  dir.write("store/big/small.ics", event("small", "Small"));
  // Taken after the files are written, so that only the reading is measured. At full scale the
  // limit below is 8 * 102400 + 65536 = 884736 KiB.
  long before = peakResidentKiB();
  auto parser = readStore(dir.file("store"), StoreLocation::Layout::Vdir, defaults);
  EXPECT_EQ(componentCount(*parser), 2u);
  // A handful of copies of the file at most, never unbounded growth.
  EXPECT_LT(peakResidentKiB() - before, static_cast<long>(8 * bytes / 1024 + 64 * 1024));
}

TEST_F(HostileStore, CalendarFoldersNestedAThousandDeep) {
  const int depth = scaled(1000);
  std::string path = dir.file("store");
  fs::create_directory(path);
  for (int i = 0; i < depth; ++i) {
    // Each level adds two characters, so 1000 levels add 2000 and leave room below Linux's path
    // limit of 4096 bytes.
    path += "/d";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << "level " << i;
  }
  ASSERT_EQ(mkdir((path + "/deep.calendar").c_str(), 0700), 0);
  // dir.write takes a path relative to the temporary folder, hence the cut of its path and the
  // slash after it.
  dir.write(
      path.substr(dir.path().size() + 1) + "/deep.calendar/Info.plist",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Type</key><string>Local</string>"
      "<key>Key</key><string>deep</string><key>Title</key><string>Deep</string></dict></plist>");
  dir.write(path.substr(dir.path().size() + 1) + "/deep.calendar/e.ics", event("deep", "Deep"));
  auto parser = readStore(dir.file("store"), StoreLocation::Layout::Folder, defaults);
  ASSERT_EQ(parser->calendarsByOrder().size(), 1u);
  EXPECT_EQ(componentCount(*parser), 1u);
}

TEST_F(HostileStore, LinkLoopsAndSpecialFilesAreSkipped) {
  dir.write("store/home/a.ics", event("a", "A"));
  // The first link leads back to the root, so following it blindly would never end; the second is
  // another way into home.
  fs::create_directory_symlink(dir.file("store"), dir.file("store/home/loop"));
  fs::create_directory_symlink(dir.file("store/home"), dir.file("store/twin"));
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that tried it
  // would hang here.
  ASSERT_EQ(mkfifo(dir.file("store/home/fifo.ics").c_str(), 0600), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = dir.file("store/home/socket.ics");
  // A socket address holds only a short path. Below a long temporary folder the bind is left out
  // and the test goes on without the socket file.
  if (socketPath.size() < sizeof address.sun_path) {
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  auto parser = readStore(dir.file("store"), StoreLocation::Layout::Vdir, defaults);
  EXPECT_EQ(componentCount(*parser), 1u);  // the twin link shows the same folder once
  close(sock);
}

TEST_F(HostileStore, FilesChangingWhileTheStoreIsRead) {
  const int files = scaled(300);
  for (int i = 0; i < files; ++i)
    dir.write("store/cal/e" + std::to_string(i) + ".ics", event("u" + std::to_string(i), "E"));
  std::atomic<bool> stop = false;
  // Until the join, use only checks that do not return early: destroying a thread that is still
  // joinable ends the process.
  std::thread writer([&] {
    for (int n = 0; !stop; ++n) {
      std::string name = dir.file("store/cal/e" + std::to_string(n % files) + ".ics");
      switch (n % 3) {
        case 0:
          // Forty bytes reach about the end of the UID line, leaving a BEGIN:VEVENT without its
          // end. A file that is already gone is not created by this call.
          truncate(name.c_str(), 40);
          break;
        case 1:
          std::filesystem::remove(name);
          break;
        default: {
          std::ofstream out(name, std::ios::binary | std::ios::trunc);
          out << event("u" + std::to_string(n % files), "Rewritten");
        }
      }
    }
  });
  for (int i = 0; i < 20; ++i) {
    auto parser = readStore(dir.file("store"), StoreLocation::Layout::Vdir, defaults);
    // Only an upper bound holds during the changes: files may be missing or cut short, but the
    // writer adds no new names and puts at most one event in each.
    EXPECT_LE(componentCount(*parser), static_cast<std::size_t>(files));
  }
  stop = true;
  // Setting stop still lets the current step finish, so the folder is stable only after the join.
  writer.join();
  // Once the writer has stopped, the next reading shows exactly what is there.
  std::size_t whole = 0;
  for (const auto& entry : fs::directory_iterator(dir.file("store/cal"))) {
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts from the raw text, independently of the parser. Truncated files lack this line and so
    // are not expected in the store.
    if (text.find("END:VEVENT") != std::string::npos) ++whole;
  }
  auto parser = readStore(dir.file("store"), StoreLocation::Layout::Vdir, defaults);
  EXPECT_EQ(componentCount(*parser), whole);
}

TEST_F(HostileStore, NodesPlistNestedAMillionDeep) {
  const int depth = scaled(1000000);
  std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>List</key>";
  text.reserve(text.size() + static_cast<std::size_t>(depth) * 60);
  for (int i = 0; i < depth; ++i)
    text += "<array><dict><key>Type</key><string>CALNamedGroupNode</string><key>Subnodes</key>";
  // The innermost Subnodes key gets no value and every level is only another group, so no calendar
  // can come out. Code that recursed once per level could run out of stack here.
  for (int i = 0; i < depth; ++i) text += "</dict></array>";
  text += "</dict></plist>";
  dir.write("store/nodes.plist", text);
  auto parser = readStore(dir.file("store"), StoreLocation::Layout::Nodes, defaults);
  EXPECT_TRUE(parser->calendarsByOrder().empty());
}

// Names with line ends and invalid UTF-8 (a folder, a file, a title) and control characters in a
// summary reach the command line's both forms intact and safe.
TEST_F(HostileStore, StrangeNamesInBothOutputForms) {
  // The byte 0xff never occurs in valid UTF-8, and the line end could split a line of output.
  const std::string folder = "we\nird\xff";
  dir.write("store/" + folder + "/displayname", "Title\twith\xfe tab\n");
  dir.write("store/" + folder + "/bad\nname\xfe.ics", event("uid-1", "Tab\there"));
  const std::vector<std::string> list = {"list", "--store", dir.file("store"),     "--layout",
                                         "vdir", "--now",   "2026-01-05T08:00:00Z"};
  auto human = test::runTidewell(list, dir.file("home"));
  EXPECT_EQ(human.status, 0) << human.err;
  // The summary's tab must appear as a backslash and a "t"; the next check rules out a raw tab
  // from anywhere, the title included.
  EXPECT_NE(human.out.find("Tab\\there"), std::string::npos) << human.out;
  EXPECT_EQ(human.out.find('\t'), std::string::npos) << human.out;

  std::vector<std::string> asJson = list;
  asJson.push_back("--json");
  auto json = test::runTidewell(asJson, dir.file("home"));
  EXPECT_EQ(json.status, 0) << json.err;
  // In JSON the line end is escaped and the invalid byte becomes U+FFFD, whose UTF-8 form is EF BF
  // BD.
  EXPECT_NE(json.out.find("\"calendar\": \"we\\nird\xef\xbf\xbd\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.find('\xff'), std::string::npos);

  auto calendars = test::runTidewell(
      {"calendars", "--json", "--store", dir.file("store"), "--layout", "vdir"}, dir.file("home"));
  EXPECT_EQ(calendars.status, 0) << calendars.err;
  EXPECT_EQ(calendars.out.find('\xfe'), std::string::npos);
  // Shows that the event file was read in spite of the line end and invalid byte in its own name.
  EXPECT_NE(calendars.out.find("\"components\": 1"), std::string::npos) << calendars.out;
}

}  // namespace
}  // namespace tw
