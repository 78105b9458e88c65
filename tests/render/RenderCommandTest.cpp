/*
 * Runs the render command with arguments, a preferences file and a store of four events around a
 * fixed moment, and judges it by its exit status, its lines on standard error and the pixels of
 * the PNG. The fixture writes the store and the colour files before each test that uses it, and
 * render() puts the common arguments in front of the test's own. Whole pictures are compared with
 * references kept on disk, with some tolerance. The follow test keeps a process running instead,
 * and the last test calls the option parser directly.
 */
#include "render/RenderCommand.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "backends/cairo/CairoImage.h"
#include "base/FileSystem.h"
#include "render/AtomicFileWriter.h"
#include "render/RenderOptions.h"
#include "tests/support/CliRunner.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using test::near;

// 2030-03-14T09:00:00+01:00 in Berlin, the runner's zone.
constexpr double kNow = 1899705600;
// Carries no offset, so it is read in the runner's zone and must be changed together with kNow.
constexpr const char* kNowText = "2030-03-14T09:00:00";

// Each channel within 8 on at least 99% of the pixels.
::testing::AssertionResult alike(const CairoImage& a, const CairoImage& b) {
  // Sizes are settled first because the loop below reads both pictures by the first one's
  // measures.
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
    return ::testing::AssertionFailure() << "sizes differ";
  long differing = 0, total = long(a.pixelWidth()) * a.pixelHeight();
  for (int row = 0; row < a.pixelHeight(); ++row) {
    for (int column = 0; column < a.pixelWidth(); ++column) {
      test::Rgba p = test::rgba(a.pixel(column, row)), q = test::rgba(b.pixel(column, row));
      if (std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8 ||
          std::abs(p.a - q.a) > 8)
        ++differing;
    }
  }
  // Multiplying keeps the 1% in whole numbers: of 1280 x 400 = 512000 pixels, 5120 may differ and
  // 5121 fail.
  if (differing * 100 <= total) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " of " << total << " pixels differ";
}

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One event has been under way for half an hour, one comes in five hours, one in thirty hours
    // in the other calendar, and one ended two hours ago.
    store_.event("run.ics", "Design review", kNow - 1800, kNow + 1800);
    store_.event("next.ics", "Dentist", kNow + 3600 * 5, kNow + 3600 * 6);
    store_.event("later.ics", "Flight to Lisbon", kNow + 3600 * 30, kNow + 3600 * 33, "home");
    store_.event("ended.ics", "Stand-up", kNow - 3600 * 3, kNow - 3600 * 2);
    // Calendars in colours of their own, as vdirsyncer keeps them.
    for (auto [calendar, colour] : {std::pair{"work", "#2A7FD4"}, std::pair{"home", "#D98A1C"}}) {
      // std::ofstream makes no folders, so this comes after the events, whose calendars' folders
      // it writes into.
      std::ofstream(store_.path() + "/" + calendar + "/color") << colour << "\n";
    }
  }
  test::CliResult render(std::vector<std::string> arguments) {
    // The test's arguments come last, so an option given here can be given again: the font test
    // below passes a second --font, and the later one counts.
    std::vector<std::string> all{"render", "--store", store_.path(), "--layout",   "vdir",
                                 "--now",  kNowText,  "--font",      "DejaVu Sans"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return test::runTidewell(all, home_.path(), fonts_);
  }
  // Writes a preferences file with the settings (plist XML inside <dict>).
  void preferences(const std::string& entries) {
    // Writes the whole file, so a second call replaces the first one's settings and has to repeat
    // those it still wants.
    home_.write(".config/tidewell/preferences.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                    entries + "</dict></plist>\n");
  }
  // Compares with the reference picture, or (with TIDEWELL_UPDATE_REFERENCES set) replaces it.
  void expectLikeReference(const std::string& path, const std::string& name) {
    std::string reference = test::fixture("render/" + name);
    // With the variable set the new picture is written first and then compared with itself. The
    // ASSERTs in this helper leave only the helper, not the test that called it.
    if (std::getenv("TIDEWELL_UPDATE_REFERENCES")) {
      std::string error;
      ASSERT_TRUE(AtomicFileWriter::write(reference, *FileSystem::readFile(path), error)) << error;
    }
    auto expected = CairoImage::readPng(reference);
    auto actual = CairoImage::readPng(path);
    ASSERT_TRUE(expected) << reference;
    ASSERT_TRUE(actual);
    EXPECT_TRUE(alike(*actual, *expected)) << name;
  }

  test::TempDir home_, out_;
  test::TestStore store_;
  test::Environment fonts_{{"FONTCONFIG_FILE", TIDEWELL_TEST_FONTCONFIG}};
};

TEST_F(RenderCommandTest, PaintsTheTimelineIntoAPngOfTheAskedSize) {
  // The panels are left out: these pictures are of the timeline itself.
  preferences("<key>kEnableTodosValue</key><false/><key>kSpecialEventEnableValue</key><false/>");
  std::string path = out_.file("timeline.png");
  test::CliResult result = render({"--out", path});
  ASSERT_EQ(result.status, 0) << result.err;
  auto image = CairoImage::readPng(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 1280);
  EXPECT_EQ(image->pixelHeight(), 400);
  // The finish line at 128, going left, over the background.
  test::Rgba background = test::rgba(image->pixel(500, 399));
  EXPECT_EQ(background.a, 255);
  // 128 is a tenth of the width of 1280. The pixel at 125 is background again, which pins the
  // line's left edge to within three pixels.
  test::Rgba line = test::rgba(image->pixel(128, 399));
  EXPECT_FALSE(near(line, background, 20));
  EXPECT_TRUE(near(test::rgba(image->pixel(125, 399)), background));
  expectLikeReference(path, "left-1280x400.png");

  // Going right at twice the scale: the line at 0.9 of the width.
  preferences(
      "<key>kEnableTodosValue</key><false/><key>kSpecialEventEnableValue</key><false/>"
      "<key>goingLeft</key><false/><key>AlphaValue</key><real>1</real>");
  std::string right = out_.file("right.png");
  // 640 x 200 points at scale 2 give the same 1280 x 400 pixels. 0.9 of 640 is 576 points, which
  // is pixel 1152 in the picture.
  result = render({"--out", right, "--width", "640", "--height", "200", "--scale", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  image = CairoImage::readPng(right);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 1280);
  EXPECT_EQ(image->pixelHeight(), 400);
  EXPECT_FALSE(near(test::rgba(image->pixel(1152, 399)), background, 20));
  EXPECT_TRUE(near(test::rgba(image->pixel(1148, 399)), background));
  expectLikeReference(right, "right-640x200@2.png");
  // Nothing of the settings was written back.
  EXPECT_EQ(test::readText(home_.file(".config/tidewell/preferences.plist")).find("Calendars"),
            std::string::npos);
}

TEST_F(RenderCommandTest, UsageErrorsExitTwoAndFailuresOneWithoutAPartialFile) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  std::string path = out_.file("x.png");
  // Status 2 is for arguments refused as such, 1 for a well-formed request that cannot be written.
  // 16384 x 16384 would be 268,435,456 pixels; 1e-300 is above zero and still too small; --width
  // 300 alone lacks --out. The last two name a file in a folder that does not exist and a folder
  // itself.
  for (const Case& c :
       {Case{{"--width", "0", "--out", path}, 2}, Case{{"--width", "wide", "--out", path}, 2},
        Case{{"--height", "-3", "--out", path}, 2}, Case{{"--scale", "0", "--out", path}, 2},
        Case{{"--scale", "1e-300", "--out", path}, 2}, Case{{"--scale", "0.05", "--out", path}, 2},
        Case{{"--width", "16384", "--height", "16384", "--out", path}, 2},
        Case{{"--colour", "red", "--out", path}, 2}, Case{{"--width", "300"}, 2},
        Case{{"--out"}, 2}, Case{{"--json", "--out", path}, 2},
        Case{{"--out", out_.file("missing/x.png")}, 1}, Case{{"--out", out_.path()}, 1}}) {
    SCOPED_TRACE(c.arguments.front());
    test::CliResult result = render(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.err;
    // One newline means exactly one line of error.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // Nothing was left behind: no picture, no temporary file.
  EXPECT_EQ(FileSystem::listDirectory(out_.path()), std::vector<std::string>{});

  // Called without render(), which would add the fixture's own store.
  test::CliResult missing = test::runTidewell(
      {"render", "--store", out_.file("nowhere"), "--layout", "vdir", "--out", path}, home_.path(),
      fonts_);
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(FileSystem::exists(path));
}

TEST_F(RenderCommandTest, ASmallScaleIsRefusedWithTheAllowedRange) {
  test::CliResult result = render({"--scale", "1e-300", "--out", out_.file("x.png")});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("0.1 to 4"), std::string::npos) << result.err;
}

TEST_F(RenderCommandTest, OutWritesRegularFilesOnlyFollowsLinksAndDashIsStandardOutput) {
  // A symbolic link stays one; the file it leads to gets the picture.
  std::string target = out_.file("target.png"), link = out_.file("link.png");
  std::ofstream(target) << "old";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  test::CliResult result = render({"--out", link});
  ASSERT_EQ(result.status, 0) << result.err;
  struct stat linkStat;
  // lstat() looks at the link itself, where stat() would report the file behind it and a replaced
  // link would go unnoticed.
  ASSERT_EQ(::lstat(link.c_str(), &linkStat), 0);
  EXPECT_TRUE(S_ISLNK(linkStat.st_mode));
  EXPECT_TRUE(CairoImage::readPng(target));

  // A FIFO, a socket and a folder are refused with one line and stay as they are.
  std::string fifo = out_.file("pipe"), socketPath = out_.file("socket");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  // bind() is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const auto& [path, kind] : {std::pair{fifo, S_IFIFO}, std::pair{socketPath, S_IFSOCK},
                                   std::pair{out_.file("."), S_IFDIR}}) {
    SCOPED_TRACE(path);
    test::CliResult refused = render({"--out", path});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // S_IFMT keeps only the file type bits: the command must not have put a regular file in place
    // of the entry.
    EXPECT_EQ(after.st_mode & S_IFMT, static_cast<mode_t>(kind));
  }
  ::close(socketFd);
  // A device node as well (only root could replace one, but nobody may).
  test::CliResult device = render({"--out", "/dev/null"});
  EXPECT_EQ(device.status, 1);
  EXPECT_NE(device.err.find("device"), std::string::npos) << device.err;

  // "-": the PNG on standard output.
  test::CliResult piped = render({"--out", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  // The eight bytes that begin a PNG; nothing else may come before them on standard output.
  EXPECT_EQ(piped.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_FALSE(FileSystem::exists(out_.file("-")));
}

TEST_F(RenderCommandTest, SaysWhichFamilyItDrewWithWhenTheAskedOneIsMissing) {
  std::string path = out_.file("font.png");
  test::CliResult missing = render({"--out", path, "--font", "No Such Family"});
  EXPECT_EQ(missing.status, 0) << missing.err;
  // The family the pinned font configuration falls back to, whichever it is, by name.
  const std::string said = "tidewell: no font family 'No Such Family' is installed; drawing with '";
  auto at = missing.err.find(said);
  ASSERT_NE(at, std::string::npos) << missing.err;
  // Cuts out what follows the opening quote. rfind() with position 0 matches only a prefix, so any
  // family whose name begins with DejaVu passes.
  std::string family = missing.err.substr(at + said.size());
  EXPECT_EQ(family.rfind("DejaVu", 0), 0u) << family;
  EXPECT_TRUE(FileSystem::exists(path));
  // An installed family, named in any case, draws without a word.
  test::CliResult installed = render({"--out", path, "--font", "dejavu sans"});
  EXPECT_EQ(installed.err.find("font family"), std::string::npos) << installed.err;
}

TEST_F(RenderCommandTest, FollowRewritesThePictureWhenItChanges) {
  std::string path = out_.file("follow.png");
  test::CliProcess process({"render", "--store", store_.path(), "--layout", "vdir", "--now",
                            kNowText, "--font", "DejaVu Sans", "--follow", "--out", path},
                           home_.path(), fonts_);
  auto waitFor = [](const std::function<bool()>& condition) {
    // Asks every 100 ms, up to 150 times, so about 15 seconds of waiting at most, and ends early
    // once the condition holds.
    for (int i = 0; i < 150 && !condition(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return condition();
  };
  ASSERT_TRUE(waitFor([&] { return FileSystem::exists(path); }));
  // The first picture's bytes are kept before the store changes, since the wait below only asks
  // that the file becomes different.
  std::string first = *FileSystem::readFile(path);
  store_.event("new.ics", "Piano lesson", kNow + 600, kNow + 4200);
  EXPECT_TRUE(waitFor([&] {
    auto now = FileSystem::readFile(path);
    return now && *now != first;
  }));
  // The process is stopped before the picture is read, so it can no longer be writing it then.
  // SIGTERM counts as a normal end, with status 0.
  test::CliResult result = process.stop(SIGTERM);
  EXPECT_EQ(result.status, 0) << result.err;
  auto image = CairoImage::readPng(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 1280);
}

TEST(RenderOptions, ReadsValuesInlineOrAfterTheOption) {
  std::string error;
  auto options = RenderOptions::parse(
      {"--out=a.png", "--width", "640", "--height=200", "--scale", "1.5", "--font", "Cantarell"},
      error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->out, "a.png");
  EXPECT_EQ(options->width, 640);
  EXPECT_EQ(options->height, 200);
  // 1.5 has an exact binary form, so a plain comparison will do.
  EXPECT_EQ(options->scale, 1.5);
  EXPECT_EQ(options->fontFamily, "Cantarell");
  auto defaults = RenderOptions::parse({"--out", "b.png"}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->width, 1280);
  EXPECT_EQ(defaults->height, 400);
  EXPECT_EQ(defaults->scale, 1);
}

}  // namespace
}  // namespace tw
