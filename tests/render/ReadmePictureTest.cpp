// The README's picture as scripts/screenshots draws it (the demo store on a fixed morning, every
// setting at its default, 1280 x 400): every text on a calendar colour reads at 4.5:1 or better,
// measured on the frame's pixels.
#include <gtest/gtest.h>

#include "backends/cairo/CairoImage.h"
#include "base/DefaultsStore.h"
#include "base/FixedClock.h"
#include "base/ScopedClock.h"
#include "base/TimeZone.h"
#include "calendar/CalendarColours.h"
#include "calendar/StoreLocation.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "panels/SpecialEventRow.h"
#include "panels/SpecialEventsPanel.h"
#include "panels/TodoPanel.h"
#include "panels/TodoRow.h"
#include "preferences/Preferences.h"
#include "render/TimelineFrame.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TextContrastProbe.h"
#include "timeline/EventCell.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"

namespace tw {
namespace {

class ReadmePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::usePinnedFonts();
    // The ScopedEnv members are built before SetUp() runs, so TZ is already Europe/Berlin when the
    // default zone is reset.
    TimeZone::resetDefault();
    CalloutQueue::resetForTesting();
  }
  void TearDown() override {
    CalloutQueue::resetForTesting();
    TimeZone::resetDefault();
  }
  // The rectangle inside the view, or an empty one.
  static Rect inView(const Rect& r, const Rect& view) {
    // A rectangle {-50, 0, 80, 40} in a view from 0 to 1280 gives x = 0 and maxX = 30, so a width
    // of 30. One wholly outside gives a negative difference, held at 0, and expectReads() then
    // passes it over.
    const float x = std::max(r.x, view.x), y = std::max(r.y, view.y);
    const float maxX = std::min(r.maxX(), view.maxX()), maxY = std::min(r.maxY(), view.maxY());
    return {x, y, std::max(0.0f, maxX - x), std::max(0.0f, maxY - y)};
  }
  void expectReads(const CairoImage& image, const Rect& rect, const Colour& text,
                   const std::string& what) {
    if (rect.width < 12 || rect.height < 6) return;  // too little of it in the picture
    test::TextContrast measured = test::measureText(image, rect, text);
    if (measured.textPixels == 0) return;  // an empty line (a cell cut at the view's edge)
    // Counts only the texts really found in pixels, so that the test's last line can tell a
    // picture that reads well from one where everything was passed over.
    ++measuredTexts_;
    EXPECT_GE(measured.least, 4.5)
        << what << ": " << text.hexRGB() << " on " << measured.worstUnder.hexRGB();
  }

  // Declared first because the variables below take their paths from it; members are destroyed in
  // reverse, so the folder outlives them.
  test::TempDir home_;
  test::ScopedEnv homeEnv_{"HOME", home_.path()};
  test::ScopedEnv config_{"XDG_CONFIG_HOME", home_.file(".config")};
  test::ScopedEnv data_{"XDG_DATA_HOME", home_.file(".local/share")};
  test::ScopedEnv tz_{"TZ", "Europe/Berlin"};
  test::ScopedEnv locale_{"LC_ALL", "C.UTF-8"};
  int measuredTexts_ = 0;
};

TEST_F(ReadmePictureTest, EveryTextOnACalendarColourReadsAtFourAndAHalfToOne) {
  DefaultsStore defaults;
  Preferences preferences(defaults);
  StoreChoice choice = StoreLocation::choose({}, defaults);
  ASSERT_TRUE(choice.ok()) << choice.error;
  ASSERT_TRUE(choice.location.isDemo) << "a fresh home reads the demo store";
  const TimeZone zone = TimeZone::defaultZone();
  // The clock is in place before the model and the frame are made, so both are built for 8:10 in
  // Berlin on 15 December 2026.
  FixedClock clock(CalendarDate::fromFields(2026, 12, 15, 8, 10, 0, zone).instant());
  ScopedClock scoped(clock);
  DataModel model(choice.location, &defaults, false);
  RenderOptions options;
  TimelineFrame frame(model, preferences, options, "DejaVu Sans", false);
  auto& view = dynamic_cast<TimelineView&>(frame.view());
  const Rect bounds = view.bounds();
  auto image = CairoImage::create({bounds.width, bounds.height});
  ASSERT_TRUE(image);
  view.drawRect(image->context(), bounds);

  // The cells: the header lines on the border colour, the title on the gradient. An ended
  // cell fades out beyond the finish line on purpose and is left out.
  int cells = 0;
  for (const auto& cell : view.displayEvents()) {
    if (cell->hidden() || cell->offScreen() || cell->ended()) continue;
    ++cells;
    const Rect b = cell->bounds();
    // y grows towards the header, which takes the last headerHeight() of the cell. A cell from y =
    // 100 to 160 with a header of 16 has headerBottom = 144: the header is measured from 144.5 to
    // 156.5 and the title from 103.5 to 143.5, which leaves a strip of one point between them
    // unread.
    const float headerBottom = b.maxY() - cell->headerHeight();
    const EventCell::TextColours text = cell->textColours();
    const ReadableText::Backdrop shows = cell->backdrop();
    const std::string what = cell->summary();
    expectReads(
        *image,
        inView({b.x + 4, headerBottom + 0.5f, b.width - 8, cell->headerHeight() - 4}, bounds),
        shows.shown(text.header.text), what + " (header)");
    expectReads(
        *image,
        inView({b.x + 4, b.y + 3.5f, b.width - 8, headerBottom - 0.5f - (b.y + 3.5f)}, bounds),
        shows.shown(text.title.text), what);
  }
  // A timeline without cells would get through the loop above, so a least number is asked for.
  EXPECT_GE(cells, 10);

  // The panels' rows, in the page drawn 1 point inside each panel.
  TimelinePanels* panels = view.panels();
  ASSERT_TRUE(panels);
  auto todo = std::dynamic_pointer_cast<TodoPanel>(panels->todoListPanel());
  auto special = std::dynamic_pointer_cast<SpecialEventsPanel>(panels->specialEventListPanel());
  ASSERT_TRUE(todo && special);
  int rows = 0;
  {
    const Rect p = todo->bounds();
    const ReadableText::Backdrop shows = todo->rowBackdrop();
    for (const auto& row : todo->tableImage()->rows) {
      const auto& item = static_cast<const TodoRow&>(*row.item);
      const TodoPanel::RowColours colours = todo->rowColours(item, row.selected, row.deselected);
      // Row rectangles count from the page's corner, so the panel's origin and the 1 point are
      // added to reach the frame's coordinates. The clip is to the panel, not to the whole view.
      const Rect r{p.x + 1 + row.rect.x, p.y + 1 + row.rect.y, row.rect.width, row.rect.height};
      ++rows;
      expectReads(*image, inView({r.x + 9, r.y + 3, r.width - 18, r.height - 5}, p),
                  shows.shown(colours.text), item.string());
    }
  }
  {
    const Rect p = special->bounds();
    const ReadableText::Backdrop shows = special->rowBackdrop();
    for (const auto& row : special->tableImage()->rows) {
      const auto& item = static_cast<const SpecialEventRow&>(*row.item);
      auto calendar = item.calendarColours();
      // A row without calendar colours is measured with the default set.
      const CalendarColours c = calendar ? *calendar : CalendarColours();
      const Rect r{p.x + 1 + row.rect.x, p.y + 1 + row.rect.y, row.rect.width, row.rect.height};
      const float headerBottom = r.maxY() - item.headerHeight();
      ++rows;
      // The header lies on one flat colour, so on() gets the border colour twice; the title below
      // gets both ends of the gradient.
      expectReads(
          *image, inView({r.x + 6, headerBottom + 0.5f, r.width - 12, item.headerHeight() - 4}, p),
          shows.shown(
              ReadableText::on(c.hourTextColour(), c.borderColour(), c.borderColour(), shows).text),
          item.string() + " (header)");
      expectReads(
          *image,
          inView({r.x + 6, r.y + 3.5f, r.width - 12, headerBottom - 0.5f - (r.y + 3.5f)}, p),
          shows.shown(
              ReadableText::on(c.summaryTextColour(), c.gradientStart(), c.gradientEnd(), shows)
                  .text),
          item.string());
    }
  }
  EXPECT_GE(rows, 6);
  // Each counted cell offers two texts, a header and a title, so 10 cells ask for at least 20
  // measured texts. The rows' texts count too, which leaves room for a few cells cut at the edge.
  EXPECT_GE(measuredTexts_, 2 * cells);
}

}  // namespace
}  // namespace tw
