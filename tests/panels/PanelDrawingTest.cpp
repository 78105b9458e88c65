#include <gtest/gtest.h>

#include "backends/cairo/PixbufImageDecoder.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/CalendarColours.h"
#include "panels/PanelPair.h"
#include "panels/SpecialEventsPanel.h"
#include "panels/TodoPanel.h"
#include "preferences/PreferenceKeys.h"
#include "tests/panels/PanelTestSupport.h"
#include "tests/support/CalendarColourCases.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/TextContrastProbe.h"
#include "ui/ImageDecoder.h"

namespace tw {
namespace {

using test::at;
using test::near;
using test::Rgba;
using test::todoFrom;

Rgba rgbaOf(const Colour& c) {
  auto channel = [](double v) { return static_cast<int>(v * 255 + 0.5); };
  return {channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha)};
}

// Frames of the 1000 x 600 host, black and opaque before a panel is drawn on them.
class PanelDrawingTest : public test::PanelTest {
 protected:
  PanelDrawingTest() { test::usePinnedFonts(); }
  std::unique_ptr<CairoImage> frame() {
    auto image = CairoImage::create({host_.bounds.width, host_.bounds.height});
    image->context().fillRect(host_.bounds, Colour::rgb(0, 0, 0));
    return image;
  }
  std::unique_ptr<CairoImage> draw(Panel& panel, float alpha) {
    auto image = frame();
    panel.drawWithAlpha(image->context(), alpha);
    return image;
  }
  std::unique_ptr<TodoPanel> todoPanel() {
    auto panel = std::make_unique<TodoPanel>(host_, defaults_, source_);
    panel->setTodos();
    return panel;
  }
  void useFixedRed() {
    defaults_.setBool(kFixedTextColour, true);
    defaults_.setColour(kTodoPriority1Colour, Colour::rgb(1, 0, 0));
    defaults_.setColour(kTodoPanelBackground, Colour::white(1));
  }
};

TEST_F(PanelDrawingTest, OwnOpacityUnlessForcedOpaqueAndTheHighlightedBorder) {
  auto panel = todoPanel();  // (100, 100, 250, 300), white at 0.8, opacity 0.8, no rows
  // The background replaces what lies under the panel, at alpha opacity x 0.8.
  EXPECT_TRUE(near(at(*draw(*panel, 0), 200, 250), {255, 255, 255, 163}));
  EXPECT_TRUE(near(at(*draw(*panel, 0.5f), 200, 250), {255, 255, 255, 163}));
  EXPECT_TRUE(near(at(*draw(*panel, 1), 200, 250), {255, 255, 255, 204}));
  EXPECT_FLOAT_EQ(panel->opacity(), 0.8f);                           // restored after painting
  EXPECT_TRUE(near(at(*draw(*panel, 0), 50, 250), {0, 0, 0, 255}));  // outside: untouched

  // The border: a third of white at the same alpha, half of it outside the panel.
  EXPECT_TRUE(near(at(*draw(*panel, 1), 99.5f, 250), {68, 68, 68, 255}, 3));
  panel->setSelected(true);
  EXPECT_TRUE(near(at(*draw(*panel, 1), 99.5f, 250), {109, 109, 109, 255}, 3));
}

TEST_F(PanelDrawingTest, TodoRowsInTheirPriorityColourAndDarkerWhileAnotherIsSelected) {
  useFixedRed();
  source_.todos = {todoFrom({"SUMMARY:first", "PRIORITY:1"}),
                   todoFrom({"SUMMARY:second", "PRIORITY:2"})};
  auto panel = todoPanel();
  // Rows of 19 from the page's top less 1: the first from y 380 to 399 in the view.
  auto image = draw(*panel, 1);
  EXPECT_TRUE(near(at(*image, 103, 390), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*image, 103, 370), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*image, 103, 300), {255, 255, 255, 255}));  // below the rows
  // The title is drawn in white on red: some pixel of its box is light.
  bool lightText = false;
  for (float x = 104; x < 160 && !lightText; x += 0.5f)
    for (float y = 382; y < 398 && !lightText; y += 0.5f) lightText = at(*image, x, y).g > 160;
  EXPECT_TRUE(lightText);

  panel->selectEvent({150, 390});
  panel->setSelected(true);
  image = draw(*panel, 1);
  EXPECT_TRUE(near(at(*image, 103, 390), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*image, 103, 370), {128, 0, 0, 255}));
}

TEST_F(PanelDrawingTest, CrossFadeFramesAndItsEnd) {
  useFixedRed();
  for (int i = 0; i < 15; ++i) source_.todos.push_back(todoFrom({"SUMMARY:row", "PRIORITY:1"}));
  auto panel = todoPanel();   // 14 rows on the first page, one on the second
  panel->setCycleTime(3600);  // the first cross-fade starts at once
  ASSERT_TRUE(panel->inTransition());
  const Point onlyOnFirstPage{150, 210};  // row 9 of the first page
  time_.advance(0.45);
  EXPECT_TRUE(
      near(at(*draw(*panel, 1), onlyOnFirstPage.x, onlyOnFirstPage.y), {255, 128, 128, 255}, 4));
  time_.advance(0.3);
  EXPECT_TRUE(
      near(at(*draw(*panel, 1), onlyOnFirstPage.x, onlyOnFirstPage.y), {255, 213, 213, 255}, 4));
  time_.advance(0.2);  // over: the new page alone
  EXPECT_FALSE(panel->inTransition());
  auto image = draw(*panel, 1);
  EXPECT_TRUE(near(at(*image, onlyOnFirstPage.x, onlyOnFirstPage.y), {255, 255, 255, 255}));
  EXPECT_TRUE(near(at(*image, 150, 390), {255, 0, 0, 255}));  // the second page's row
}

TEST_F(PanelDrawingTest, ARowTallerThanThePageFillsItCut) {
  useFixedRed();
  source_.todos = {todoFrom(
      {"SUMMARY:" + std::string(80, 'x'), "PRIORITY:1", "DUE:20011001T000000Z"})};  // 51 high
  auto panel = todoPanel();
  panel->setBounds({100, 100, 250, 40});
  auto image = draw(*panel, 1);
  EXPECT_TRUE(near(at(*image, 103, 120), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*image, 103, 110), {255, 0, 0, 255}));
}

TEST_F(PanelDrawingTest, SpecialCardsAndTheMutedLookOfTheOthers) {
  auto calendar = std::make_shared<CalendarColours>();
  calendar->setColourNumber(4);
  source_.specialEvents = {test::occurrenceAt("first", time_.now() + 3600, calendar),
                           test::occurrenceAt("second", time_.now() + 7200, calendar)};
  SpecialEventsPanel panel(host_, defaults_, source_);
  // Cards of 51 (a header of 31) from the top of the page at y 399: the first card's header
  // from 368 to 399, its body from 348 to 368, the second card below it. The cards' outlines
  // are inset by 2, from x 403 to 647.
  auto image = draw(panel, 1);
  Rgba border = rgbaOf(calendar->borderColour());
  EXPECT_TRUE(near(at(*image, 600, 385), border));
  EXPECT_TRUE(near(at(*image, 600, 334), border));  // the second card's header
  // The body's gradient runs from the card's left edge (401) to its right edge (649).
  auto gradientAt = [&](float x) {
    double t = (x - 401) / 248;
    Colour s = calendar->gradientStart(), e = calendar->gradientEnd();
    return rgbaOf(Colour::rgb(s.red + t * (e.red - s.red), s.green + t * (e.green - s.green),
                              s.blue + t * (e.blue - s.blue)));
  };
  EXPECT_TRUE(near(at(*image, 500, 356), gradientAt(500), 3));
  EXPECT_TRUE(near(at(*image, 636, 356), gradientAt(636), 3));
  EXPECT_TRUE(near(at(*image, 600, 200), {255, 255, 255, 204}));  // below the cards

  panel.selectEvent({500, 385});
  panel.setSelected(true);
  image = draw(panel, 1);
  EXPECT_TRUE(near(at(*image, 600, 385), border));
  EXPECT_TRUE(near(at(*image, 600, 334), rgbaOf(calendar->backgroundColor())));
  EXPECT_TRUE(near(at(*image, 636, 305), gradientAt(636), 3));  // the muted card keeps its body
}

// Every text of the panels' rows reads at 4.5:1 or better against what it stands on as the
// panel shows it (the page at the panel's opacity over its background, over the view's black),
// measured on the frame's pixels: todo rows in every calendar's colour and in the fixed colours
// by priority, special-event cards' headers and titles.
TEST_F(PanelDrawingTest, RowTextsReadOnEveryCalendarColour) {
  host_.background = Colour::rgb(0, 0, 0);
  auto expectReads = [](const CairoImage& image, const Rect& rect, const Colour& text) {
    test::TextContrast measured = test::measureText(image, rect, text);
    EXPECT_GE(measured.textPixels, 5);
    EXPECT_GE(measured.least, 4.5) << text.hexRGB() << " on " << measured.worstUnder.hexRGB();
  };
  auto todoCase = [&](std::shared_ptr<Todo> todo) {
    source_.todos = {std::move(todo)};
    auto panel = todoPanel();
    auto image = draw(*panel, 0);
    const auto& item = static_cast<const TodoRow&>(*panel->itemsArray()[0]);
    auto colours = panel->rowColours(item, false, false);
    // The title on the row from y 380 to 399, clear of its rounded ends and the priority.
    expectReads(*image, {110, 382, 180, 15}, panel->rowBackdrop().shown(colours.text));
  };
  for (const auto& [name, colours] : test::everyCalendarColour()) {
    SCOPED_TRACE(name);
    {
      SCOPED_TRACE("todo");
      auto todo = std::make_shared<Todo>(colours);
      todo->addProperty("SUMMARY:Renew the passport");
      todo->addProperty("PRIORITY:1");
      todoCase(todo);
    }
    SCOPED_TRACE("special event");
    source_.specialEvents = {
        test::occurrenceAt("Concert: city orchestra", time_.now() + 3600, colours)};
    SpecialEventsPanel panel(host_, defaults_, source_);
    auto image = draw(panel, 0);
    const CalendarColours c = colours ? *colours : CalendarColours();
    const ReadableText::Backdrop shows = panel.rowBackdrop();
    const Colour header =
        ReadableText::on(c.hourTextColour(), c.borderColour(), c.borderColour(), shows).text;
    const Colour title =
        ReadableText::on(c.summaryTextColour(), c.gradientStart(), c.gradientEnd(), shows).text;
    // The first card's header from 368 to 399, its body from 348 to 368, inside x 403 to 647.
    expectReads(*image, {408, 369, 234, 28}, shows.shown(header));
    expectReads(*image, {408, 349, 234, 18}, shows.shown(title));
  }
  defaults_.setBool(kFixedTextColour, true);
  for (int priority = 1; priority <= 4; ++priority) {
    SCOPED_TRACE("fixed colour of priority " + std::to_string(priority));
    todoCase(todoFrom({"SUMMARY:Renew the passport", "PRIORITY:" + std::to_string(priority)}));
  }
}

// The host hands out a decoder for the Address Book's photos.
class PhotoHost : public test::TestPanelHost {
 public:
  const ImageDecoder* panelImageDecoder() const override { return &decoder; }
  PixbufImageDecoder decoder;
};

TEST_F(PanelDrawingTest, ABirthdaysPhotoAtTheRightOfItsCard) {
  auto picture = CairoImage::create({40, 40});
  picture->context().fillRect({0, 0, 40, 40}, Colour::rgb(0, 0, 1));
  auto calendar = std::make_shared<CalendarColours>();
  calendar->setColourNumber(4);
  TimeZone zone = TimeZone::defaultZone();
  auto birthday = std::make_shared<BirthdayEvent>(
      calendar, "Ann", CalendarDate::fromFields(1970, 9, 10, 0, 0, 0, zone));
  birthday->setImage(picture->pngBytes());
  // A long title, so that the card's body is three lines (45) high.
  auto occurrence =
      std::make_shared<Occurrence>(birthday, CalendarDate::fromFields(2001, 9, 10, 0, 0, 0, zone),
                                   CalendarDate::fromFields(2001, 9, 11, 0, 0, 0, zone));
  occurrence->setSummary(std::string(90, 'a'));
  source_.specialEvents = {occurrence};

  PhotoHost host;
  SpecialEventsPanel panel(host, defaults_, source_);
  ASSERT_TRUE(static_cast<const SpecialEventRow&>(*panel.itemsArray()[0]).photo());
  // The card spans y 318 to 399, its body 318 to 368; the photo is as high as the body less 6,
  // square, ending 3 points before the card's right edge (649).
  auto image = draw(panel, 1);
  EXPECT_TRUE(near(at(*image, 640, 340), {0, 0, 255, 255}));
  EXPECT_TRUE(near(at(*image, 640, 380), rgbaOf(calendar->borderColour())));

  defaults_.setBool(kShowAddressBookPhoto, false);
  SpecialEventsPanel without(host, defaults_, source_);
  EXPECT_FALSE(static_cast<const SpecialEventRow&>(*without.itemsArray()[0]).photo());
}

TEST_F(PanelDrawingTest, PanelsAreDrawnWhereTheyMeetTheDirtyRectangle) {
  PanelPair panels(host_, defaults_, source_);
  panels.enableTodoList();
  auto image = frame();
  panels.drawTodoList(image->context(), {500, 0, 100, 100}, 1);  // beside the todo panel
  EXPECT_TRUE(near(at(*image, 200, 250), {0, 0, 0, 255}));
  panels.drawTodoList(image->context(), {340, 390, 100, 100}, 1);  // its top right corner
  panels.drawSpecialEvents(image->context(), {0, 0, 100, 100}, 0);
  EXPECT_TRUE(near(at(*image, 200, 250), {255, 255, 255, 204}));
  EXPECT_TRUE(near(at(*image, 500, 250), {0, 0, 0, 255}));
  panels.drawSpecialEvents(image->context(), host_.bounds, 0);
  EXPECT_TRUE(near(at(*image, 500, 250), {255, 255, 255, 163}));
}

}  // namespace
}  // namespace tw
