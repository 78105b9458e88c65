#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "backends/cairo/PangoTextLayout.h"
#include "backends/cairo/PixbufImageDecoder.h"
#include "backends/cairo/PixbufImageInfo.h"
#include "base/DefaultsStore.h"
#include "base/TimeZone.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/CalendarColours.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "tests/support/CalendarColourCases.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/TextContrastProbe.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"
#include "ui/DirtyRegion.h"
#include "ui/FullScreenViewState.h"
#include "ui/OffscreenImage.h"
#include "ui/ViewHost.h"

namespace tw {
namespace {

using test::at;
using test::near;
using test::Rgba;

Rgba rgbaOf(const Colour& c) {
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)),
          int(std::lround(c.blue * 255)), int(std::lround(c.alpha * 255))};
}

// The colour over an opaque background at an opacity.
Rgba over(const Colour& top, const Colour& background, double a) {
  a *= top.alpha;
  return rgbaOf(Colour::rgb(background.red * (1 - a) + top.red * a,
                            background.green * (1 - a) + top.green * a,
                            background.blue * (1 - a) + top.blue * a, 1));
}

// Keeps the rectangles the view asks to have drawn again, apart, as a window's host does.
struct MarkingHost : ViewHost {
  void viewNeedsDisplay(View& view) override { marked.add(view.bounds()); }
  void viewNeedsDisplayInRect(View&, const Rect& rect) override {
    marked.add(rect);
    rects.push_back(rect);
  }
  Window* hostWindow() const override { return nullptr; }
  void forgetView(View&) override {}
  DirtyRegion marked;
  std::vector<Rect> rects;
};

// The largest difference of one channel between two frames of the same size.
int worstDifference(const CairoImage& a, const CairoImage& b) {
  int worst = 0;
  for (int row = 0; row < a.pixelHeight(); ++row)
    for (int column = 0; column < a.pixelWidth(); ++column) {
      const std::uint32_t p = a.pixel(column, row), q = b.pixel(column, row);
      for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xff) -
                                         static_cast<int>((q >> shift) & 0xff)));
    }
  return worst;
}

struct FullScreenViewUp : FullScreenViewState {
  FullScreenViewUp() { FullScreenViewState::install(this); }
  ~FullScreenViewUp() override { FullScreenViewState::install(nullptr); }
  bool on = false;
  bool isFullScreenViewShown() const override { return on; }
  void closeFullScreenView() override { on = false; }
};

// A timeline of one hour on a view 1000 points wide (k = 1000/3600 points a second, the
// finish line at 100 going left), with cells for the occurrences it is given, painted off
// screen in the pinned fonts.
class TimelineDrawingTest : public test::CairoDrawingTest {
 protected:
  void SetUp() override {
    CairoDrawingTest::SetUp();
    TimeZone::resetDefault();
    CalloutQueue::resetForTesting();
    defaults_.setInteger(kHoursLookAheadValue, 1);
    defaults_.setFloat(kAlphaValue, 1);
    defaults_.setBool(kShowDateValue, true);
    defaults_.setBool(kShowTimeToGoValue, true);
  }
  void TearDown() override {
    view_.reset();
    CalloutQueue::resetForTesting();
    TimeZone::resetDefault();
  }

  TimelineView& view(float width = 1000, float height = 300) {
    TimelineViewServices services;
    services.dataModel = &model_;
    services.preferences = &preferences_;
    services.textLayout = &layout_;
    services.imageInfo = &imageInfo_;
    services.imageDecoder = &imageDecoder_;
    view_ = std::make_unique<TimelineView>(Rect{0, 0, width, height}, nullptr, services);
    view_->setBackgroundColour(background_);
    return *view_;
  }
  // An occurrence starting and ending in seconds from now.
  std::shared_ptr<Occurrence> occurrence(const std::string& summary, double start, double end) {
    return test::oneOffOccurrence(summary, now_, start, end);
  }
  std::unique_ptr<CairoImage> paint(TimelineView& v) {
    auto image = frame(v.bounds().width, v.bounds().height);
    v.drawRect(image->context(), v.bounds());
    return image;
  }
  EventCell& onlyCell(TimelineView& v) {
    EXPECT_EQ(v.displayEvents().size(), 1u);
    return *v.displayEvents().front();
  }

  test::ScopedEnv tz_{"TZ", "UTC"};
  test::ScopedEnv locale_{"LC_ALL", "C"};
  test::TempDir config_;
  test::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  VirtualTime time_;
  const double now_ = time_.now();
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  test::TestStore store_;
  DataModel model_{store_.location(), &defaults_, false};
  PangoTextLayout layout_{"DejaVu Sans"};
  PixbufImageInfo imageInfo_;
  PixbufImageDecoder imageDecoder_;
  FullScreenViewUp fullScreen_;
  Colour background_ = Colour::rgb(0, 0, 0, 1);
  std::unique_ptr<TimelineView> view_;
};

TEST_F(TimelineDrawingTest, FinishLineOverTheCellsAtATenthFromTheLeadingEdge) {
  for (bool goingLeft : {true, false}) {
    SCOPED_TRACE(goingLeft);
    defaults_.setBool(kGoingLeft, goingLeft);
    // 1005 points wide: the line's centre falls on a pixel's middle (100.5 or 904.5).
    TimelineView& v = view(1005, 200);
    // A running cell lies under the finish line.
    v.newEvents({occurrence("Running", -600, 1200)}, false);
    auto image = paint(v);
    Colour line = v.finishLineColour();
    float x = goingLeft ? 100.5f : 904.5f;
    EXPECT_FLOAT_EQ(v.finishLineX(), goingLeft ? 1005 * 0.100000024f : 1005 * 0.9f);
    EXPECT_TRUE(near(at(*image, x, 5), over(line, background_, 1)));
    EXPECT_TRUE(near(at(*image, x, onlyCell(v).bounds().y + 5), over(line, background_, 1), 3))
        << "over the cell";
    EXPECT_TRUE(near(at(*image, x - 2, 5), rgbaOf(background_)));
    EXPECT_TRUE(near(at(*image, x + 2, 5), rgbaOf(background_)));
  }
}

TEST_F(TimelineDrawingTest, CellHasBorderHeaderAndGradientInItsColours) {
  TimelineView& v = view();
  v.newEvents({occurrence("x", 1800, 5400)}, false);
  auto image = paint(v);
  EventCell& cell = onlyCell(v);
  Rect b = cell.bounds();
  EXPECT_NEAR(b.x, 600, 1);  // 30 minutes ahead
  ASSERT_GE(b.width, 134);
  const Colour border = CalendarColours::borderColourDefault();
  const Colour start = CalendarColours::gradientStartDefault();
  const Colour end = CalendarColours::gradientEndDefault();
  float mid = b.y + b.height / 2;
  // The 2-point border around the box inset by 2, at both sides.
  EXPECT_TRUE(near(at(*image, b.x + 2, mid), rgbaOf(border), 3));
  EXPECT_TRUE(near(at(*image, b.maxX() - 2.5f, mid), rgbaOf(border), 3));
  // Outside the rounded corner, the background.
  EXPECT_TRUE(near(at(*image, b.x + 1, b.maxY() - 1), rgbaOf(background_), 3));
  // The header strip in the border colour, at its right end past the texts.
  EXPECT_TRUE(
      near(at(*image, b.maxX() - 4.5f, b.maxY() - cell.headerHeight() + 3), rgbaOf(border), 3));
  // The body's gradient near its bottom, from the start colour at the left end to the end
  // colour at the right end.
  auto expected = [&](float x) {
    double t = (x - b.x) / b.width;
    return rgbaOf(Colour::rgb(start.red + t * (end.red - start.red),
                              start.green + t * (end.green - start.green),
                              start.blue + t * (end.blue - start.blue)));
  };
  EXPECT_TRUE(near(at(*image, b.x + 6.5f, b.y + 5.5f), expected(b.x + 7), 4));
  EXPECT_TRUE(near(at(*image, b.maxX() - 6.5f, b.y + 5.5f), expected(b.maxX() - 6), 4));
  // The header strip ends where the header texts have white ink.
  bool white = false;
  for (float x = b.x + 5; x < b.x + 40 && !white; x += 1) {
    Rgba p = at(*image, x + 0.5f, b.maxY() - cell.headerHeight() + cell.titleLineHeight() / 2);
    white = p.r > 220 && p.g > 220 && p.b > 220;
  }
  EXPECT_TRUE(white);
}

TEST_F(TimelineDrawingTest, EndedCellsFadeBeyondTheFinishLine) {
  struct Case {
    bool goingLeft;
    double endsAgo;   // seconds
    double expected;  // opacity
  };
  // Ended three minutes ago, the trailing edge is 50 points beyond the finish line (half way
  // to the view's edge): three quarters of a half. Six minutes ago it is at the edge.
  for (const Case& c : {Case{true, 180, 0.5 * 0.75}, Case{false, 180, 0.5 * 0.75},
                        Case{true, 360, 0}, Case{false, 360, 0}, Case{true, 72, 0.8 * 0.75}}) {
    SCOPED_TRACE(testing::Message() << c.goingLeft << " " << c.endsAgo);
    defaults_.setBool(kGoingLeft, c.goingLeft);
    TimelineView& v = view();
    v.newEvents({occurrence("Ended", -c.endsAgo - 1800, -c.endsAgo)}, false);
    EventCell& cell = onlyCell(v);
    ASSERT_TRUE(cell.ended());
    // The cell's whole-point rectangle rounds its edge out by less than a point.
    EXPECT_NEAR(cell.compositingAlpha(1), c.expected, 0.0076);
    if (c.expected == 0) continue;
    auto image = paint(v);
    Rect b = cell.bounds();
    float x = c.goingLeft ? b.maxX() - 2.5f : b.x + 2.5f;
    EXPECT_TRUE(near(
        at(*image, x, b.y + b.height / 2),
        over(CalendarColours::borderColourDefault(), background_, cell.compositingAlpha(1)), 3));
  }
}

TEST_F(TimelineDrawingTest, HotKeyViewDrawsCellsOpaqueWhateverTheOpacitySetting) {
  defaults_.setFloat(kAlphaValue, 0.5);
  const Colour border = CalendarColours::borderColourDefault();
  for (bool exposed : {false, true}) {
    SCOPED_TRACE(exposed);
    fullScreen_.on = exposed;
    TimelineView& v = view();
    v.newEvents({occurrence("x", 1800, 5400)}, false);
    auto image = paint(v);
    Rect b = onlyCell(v).bounds();
    EXPECT_TRUE(near(at(*image, b.x + 2, b.y + b.height / 2),
                     over(border, background_, exposed ? 1 : 0.5), 3));
  }
}

TEST_F(TimelineDrawingTest, CellCutAtTheLeftEdgeStartsItsTextsAtTheEdge) {
  TimelineView& v = view();
  // Ended one minute ago: its box is cut to begin 9 points left of the view.
  v.newEvents({occurrence("Long title", -3660, -60)}, false);
  EventCell& cell = onlyCell(v);
  ASSERT_FLOAT_EQ(cell.bounds().x, -9);
  auto image = paint(v);
  Rect b = cell.bounds();
  // The ink of the header texts and the title (what stands out from the cell's colour at the
  // view's edge) begins right of the edge plus the margins (3 + 2), never in the columns
  // before. The ended cell is faded.
  auto colourAt = [&](int column, float y) {
    Rgba p = at(*image, column + 0.5f, y);
    return Colour::rgb255(p.r, p.g, p.b);
  };
  auto firstWhite = [&](float y) {
    const Colour edge = colourAt(1, y);
    for (int column = 0; column < 60; ++column)
      if (Colour::contrastRatio(colourAt(column, y), edge) > 1.5) return column;
    return -1;
  };
  auto leftmost = [&](float from, float to) {
    int found = -1;
    for (float y = from; y < to; y += 1) {
      int column = firstWhite(y + 0.5f);
      if (column >= 0 && (found < 0 || column < found)) found = column;
    }
    return found;
  };
  // The date line is the upper header line, left-aligned (the ended cell's time-since text
  // below it is right-aligned).
  float top = b.maxY() - 2;
  int header = leftmost(top - cell.titleLineHeight(), top);
  int title = leftmost(b.y + 3, b.maxY() - cell.headerHeight());
  EXPECT_GE(header, 5);
  EXPECT_LE(header, 8);
  EXPECT_GE(title, 5);
  EXPECT_LE(title, 8);
}

TEST_F(TimelineDrawingTest, CellImageIsRenderedOnceAndOnlyCompositedAfter) {
  TimelineView& v = view();
  v.newEvents({occurrence("x", 1800, 5400)}, false);
  EventCell& cell = onlyCell(v);
  paint(v);
  const OffscreenImage* first = cell.cachedImage();
  ASSERT_TRUE(first);
  EXPECT_FALSE(cell.needsUpdate());
  EXPECT_EQ(cell.previousBounds(), cell.bounds());
  paint(v);
  EXPECT_EQ(cell.cachedImage(), first);
  cell.needsUpdate(true);
  paint(v);
  EXPECT_NE(cell.cachedImage(), nullptr);
  EXPECT_FALSE(cell.needsUpdate());
  // At twice the scale the image is made again, with twice the pixels.
  auto hiDpi = frame(1000, 300, 2);
  v.drawRect(hiDpi->context(), v.bounds());
  auto* image = static_cast<const CairoImage*>(cell.cachedImage());
  EXPECT_EQ(image->pixelWidth(), int(cell.bounds().width * 2));
}

TEST_F(TimelineDrawingTest, DesktopWindowIsOutlinedInDarkGrey) {
  defaults_.setFloat(kAlphaValue, 1);
  TimelineView& v = view(400, 200);
  v.setSizedDesktop(true);
  auto image = paint(v);
  Rgba grey = rgbaOf(Colour::white(1.0 / 3.0));
  EXPECT_TRUE(near(at(*image, 200, 0.5f), grey, 2));
  EXPECT_TRUE(near(at(*image, 0.5f, 100), grey, 2));
  EXPECT_TRUE(near(at(*image, 399.5f, 100), grey, 2));
  EXPECT_TRUE(near(at(*image, 200, 2.5f), rgbaOf(background_), 2));
}

TEST_F(TimelineDrawingTest, BirthdayPhotoSitsAboveTheBottomCentredOnTheTitle) {
  defaults_.setInteger(kHoursLookAheadValue, 48);
  defaults_.setBool(kShowAddressBookPhoto, true);
  // A 40 x 20 photo, red, as a card carries it.
  auto photo = frame(40, 20);
  photo->context().fillRect({0, 0, 40, 20}, Colour::rgb(1, 0, 0));
  TimeZone zone = TimeZone::defaultZone();
  CalendarDate midnight(now_ + 86400 - std::fmod(now_, 86400), zone);  // tomorrow, 00:00 UTC
  auto birthday = std::make_shared<BirthdayEvent>(nullptr, "Ada Lovelace", midnight);
  birthday->setImage(*photo->pngBytes());
  auto occurrence = std::make_shared<Occurrence>(birthday, midnight, midnight.addingSeconds(86400));
  occurrence->setSummary("Ada's Birthday");
  TimelineView& v = view(1000, 300);
  v.newEvents({occurrence}, false);
  EventCell& cell = onlyCell(v);
  EXPECT_EQ(cell.photoSize(), (Size{40, 20}));
  auto image = paint(v);
  Rect b = cell.bounds();
  // The title area: the body short of the cut, inset by 3 and 2 more on the left.
  float titleWidth = b.width - cell.narrowingForText() - 6 - 2;
  float left = b.x + (titleWidth - 40) / 2 + 2;
  EXPECT_TRUE(near(at(*image, left + 1, b.y + 4), {255, 0, 0, 255}, 3));
  EXPECT_TRUE(near(at(*image, left + 39, b.y + 22), {255, 0, 0, 255}, 3));
  EXPECT_FALSE(near(at(*image, left - 1, b.y + 13), {255, 0, 0, 255}, 60));
  EXPECT_FALSE(near(at(*image, left + 20, b.y + 24), {255, 0, 0, 255}, 60));
}

// Every text of a cell reads at 4.5:1 or better against what it stands on, as the view shows
// it (at the view's opacity over its background), measured on the frame's pixels; the header
// keeps the calendar's border colour and the body its gradient.
TEST_F(TimelineDrawingTest, CellTextsReadOnEveryCalendarColour) {
  // Opaque, and at the default opacity of 0.8 over the black background.
  for (auto [proportional, opacity] : {std::pair{false, 1.0f}, std::pair{true, 0.8f}}) {
    defaults_.setBool(kDrawProportionalValue, proportional);
    defaults_.setFloat(kAlphaValue, opacity);
    for (const auto& [name, colours] : test::everyCalendarColour()) {
      SCOPED_TRACE(name + (proportional ? " proportional at 0.8" : ""));
      TimelineView& v = view(1000, 200);
      auto event = std::make_shared<Event>(colours);
      event->setUid("u");
      event->setSummary("Quarterly planning with the whole team");
      TimeZone zone = TimeZone::defaultZone();
      auto made = std::make_shared<Occurrence>(event, CalendarDate(now_ + 1800, zone),
                                               CalendarDate(now_ + 3600, zone));
      made->setSummary(event->summary());
      v.newEvents({made}, false);
      auto image = paint(v);
      EventCell& cell = onlyCell(v);
      const Rect b = cell.bounds();
      const float headerBottom = b.maxY() - cell.headerHeight();
      const Rect header{b.x + 4, headerBottom + 0.5f, b.width - 8, cell.headerHeight() - 4};
      const Rect title{b.x + 4, b.y + 3.5f, b.width - 8, headerBottom - 0.5f - (b.y + 3.5f)};
      const EventCell::TextColours text = cell.textColours();
      const ReadableText::Backdrop shows = cell.backdrop();
      for (const auto& [part, rect, colour] : {std::tuple{"header", header, text.header.text},
                                               std::tuple{"title", title, text.title.text}}) {
        test::TextContrast measured = test::measureText(*image, rect, shows.shown(colour));
        EXPECT_GE(measured.textPixels, 5) << part;
        EXPECT_GE(measured.least, 4.5)
            << part << ": " << measured.text.hexRGB() << " on " << measured.worstUnder.hexRGB();
      }
      // The calendar's own colours stay: the header strip past its texts, in the border colour.
      const Colour border =
          colours ? colours->borderColour() : CalendarColours::borderColourDefault();
      EXPECT_TRUE(near(at(*image, b.maxX() - 5.5f, b.maxY() - 4.5f),
                       over(border, background_, v.alpha()), 3));
    }
  }
}

// A week on the view: at the turn of a minute the cells within a day renew their time-to-go
// texts and the ones further away keep theirs. The renewal marks only the renewed cells'
// rectangles; drawing just those over the frame shown before gives the pixels of a full paint
// of the same state, and a cell outside them is neither rendered nor composited.
TEST_F(TimelineDrawingTest, TextRenewalRepaintsOnlyTheRenewedCellsWithAFullPaintsPixels) {
  defaults_.setInteger(kHoursLookAheadValue, 24 * 7);
  TimelineView& v = view(1000, 300);
  MarkingHost host;
  v.attachToHost(&host);
  v.newEvents({occurrence("Soon", 1800, 5400), occurrence("Later today", 3 * 3600, 4 * 3600),
               occurrence("Running", -1800, 1800), occurrence("Tomorrow", 30 * 3600, 31 * 3600),
               occurrence("Thursday", 70 * 3600, 72 * 3600),
               occurrence("Saturday", 118 * 3600, 119 * 3600)},
              false);
  auto shown = paint(v);
  const auto before = paint(v);
  std::map<std::string, std::optional<std::string>> texts;
  for (const auto& cell : v.displayEvents()) texts[cell->summary()] = cell->timeLeftText();

  host.marked.clear();
  host.rects.clear();
  const double intoMinute = std::fmod(now_, 60);
  time_.advance(60 - intoMinute + 0.5);  // just past the turn of the minute

  std::vector<EventCell*> renewed, kept;
  for (const auto& cell : v.displayEvents())
    (cell->timeLeftText() != texts[cell->summary()] ? renewed : kept).push_back(cell.get());
  ASSERT_EQ(renewed.size(), 3u);  // the two within a day and the running one
  ASSERT_EQ(kept.size(), 3u);
  for (const Rect& rect : host.rects) {
    const bool ofRenewed = std::any_of(renewed.begin(), renewed.end(), [&](const EventCell* cell) {
      return cell->bounds() == rect;
    });
    EXPECT_TRUE(ofRenewed) << NSStringFromRect(rect);
  }
  for (const EventCell* cell : renewed)
    EXPECT_TRUE(std::count(host.rects.begin(), host.rects.end(), cell->bounds()))
        << cell->summary();
  for (const EventCell* cell : kept) {
    EXPECT_FALSE(cell->needsUpdate()) << cell->summary();
    EXPECT_FALSE(host.marked.intersects(cell->bounds())) << cell->summary();
  }

  // A cell marked for rendering but outside the region stays as it was through the partial paint.
  EventCell& away = *kept.back();
  const OffscreenImage* awayImage = away.cachedImage();
  away.needsUpdate(true);
  v.drawRegion(shown->context(), host.marked.clippedTo(v.bounds()));
  EXPECT_EQ(away.cachedImage(), awayImage);
  EXPECT_TRUE(away.needsUpdate());

  const auto full = paint(v);
  EXPECT_EQ(worstDifference(*shown, *full), 0);
  EXPECT_GT(worstDifference(*before, *full), 0) << "the renewal shows";

  // A renewal that finds the same texts marks nothing and renders nothing again.
  EventCell& same = *kept.front();
  same.updateEvent();  // brought up to date first
  paint(v);
  host.rects.clear();
  const OffscreenImage* sameImage = same.cachedImage();
  same.updateEvent();
  EXPECT_TRUE(host.rects.empty());
  EXPECT_FALSE(same.needsUpdate());
  paint(v);
  EXPECT_EQ(same.cachedImage(), sameImage);
  v.detachFromHost(&host);
}

}  // namespace
}  // namespace tw
