#include "timeline/EventCell.h"

#include <optional>

#include "calendar/BirthdayEvent.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/AllDayEventCell.h"
#include "ui/ImageInfo.h"

namespace tw {
namespace {

using test::TimelineTest;

class EventCellTest : public TimelineTest {
 protected:
  // A cell outside any delivery, in the view's current geometry.
  std::shared_ptr<EventCell> make(std::shared_ptr<Occurrence> event) {
    return view_->makeCell(std::move(event));
  }
};

TEST_F(EventCellTest, PositionFollowsTheClockFromStartToEndAndBeyond) {
  struct Case {
    double at;       // seconds after the moment the occurrence is made, 30 minutes before its start
    float full;      // x of the full box going left
    float x, width;  // the drawn box going left
    bool ended, offScreen;
  };
  // 60 minutes long; its calendar event lasts 540 seconds, so it is 150 points wide.
  const Case cases[] = {
      {0, 600, 600, 150, false, false},
      {1800, 100, 100, 150, false, false},            // at its start, on the finish line
      {3600, 25, 25, 150, false, false},              // half-way
      {5400, -50, -9, 109, false, false},             // at its end: cut 9 points left of the edge
      {5460, -66.667f, -9, 92.333f, true, false},     // a minute after: trailing edge 83.3
      {6000, -216.667f, -216.667f, 150, true, true},  // ten minutes after: left of the view
  };
  makeView();
  for (bool left : {true, false}) {
    defaults_.setBool(kGoingLeft, left);
    view_->updateDisplayWhat(5);
    const double start = time_.now();
    auto cell = make(occurrence("meeting", 1800, 3600, 540));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "left " << left << " at " << c.at);
      time_.loop().advanceTo(start + c.at);
      Rect r = cell->calcBounds();
      EXPECT_EQ(cell->ended(), c.ended);
      EXPECT_EQ(cell->offScreen(), c.offScreen);
      EXPECT_NEAR(cell->realBounds().x, left ? c.full : 1000 - c.full - 150, 0.01);
      if (left) {
        EXPECT_NEAR(r.x, c.x, 0.01);
        EXPECT_NEAR(r.width, c.width, 0.01);
      }
    }
  }
}

TEST_F(EventCellTest, WidthsFromTheTextsOrTheDurationWithTheirMinimums) {
  defaults_.setBool(kShowDateValue, true);
  defaults_.setBool(kShowTimeToGoValue, true);
  defaults_.setBool(kDrawProportionalValue, false);
  auto event = occurrence("lunch", 1800, 3600);
  struct Case {
    float date, toGo, width;
  };
  for (const Case& c : {Case{80, 60, 134}, Case{150, 60, 160}, Case{60, 200, 210}}) {
    layout_.widths = {{event->makeDateTimeText(), c.date}, {event->timeIntervalToString(), c.toGo}};
    // A view measures each text once: each set of widths on a view of its own.
    makeView();
    auto cell = make(event);
    EXPECT_FLOAT_EQ(cell->dateTimeWidth(), c.date);
    EXPECT_FLOAT_EQ(cell->calcBounds().width, c.width);
  }
  // Proportional: the duration's share of the width, at least 50; also for a duration of 0.
  defaults_.setBool(kDrawProportionalValue, true);
  view_->updateDisplayWhat(4);
  EXPECT_FLOAT_EQ(make(occurrence("long", 600, 1800))->calcBounds().width, 500);
  EXPECT_FLOAT_EQ(make(occurrence("short", 600, 60))->calcBounds().width, 50);
  EXPECT_FLOAT_EQ(make(occurrence("none", 600, 0))->calcBounds().width, 50);
}

TEST_F(EventCellTest, HeightIsTitleOfAtMostFourLinesHeaderAndMargins) {
  makeView();
  // Fixed metrics: 6 points a character, 15 a line; both header lines hidden: header 1.
  auto one = make(occurrence("Standup", 600, 600));  // 167 points wide, one line
  one->calcBounds();
  EXPECT_FLOAT_EQ(one->headerHeight(), 1);
  EXPECT_FLOAT_EQ(one->calcBounds().height, 15 + 1 + 5);
  auto ten = make(occurrence(std::string(500, 'x'), 600, 60));  // 50 wide: ten lines
  EXPECT_FLOAT_EQ(ten->titleHeight(15, 48), 60);
  EXPECT_FLOAT_EQ(ten->calcBounds().height, 60 + 1 + 5);

  defaults_.setBool(kShowDateValue, true);
  defaults_.setBool(kShowTimeToGoValue, true);
  view_->updateDisplayWhat(6);
  one->setTheTexts();
  one->calcBounds();
  EXPECT_FLOAT_EQ(one->headerHeight(), 31);
}

class SizeFromBytes : public ImageInfo {
 public:
  // "200x100" stands for an image of that size.
  std::optional<Size> pixelSize(std::string_view bytes) const override {
    auto x = bytes.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    return Size{std::stof(std::string(bytes.substr(0, x))),
                std::stof(std::string(bytes.substr(x + 1)))};
  }
};

TEST_F(EventCellTest, BirthdayPhotosAreScaledToNinetySixAndGrowTheCell) {
  SizeFromBytes sizes;
  imageInfo_ = &sizes;
  defaults_.setBool(kShowAddressBookPhoto, true);
  makeView();
  struct Case {
    const char* image;
    Size drawn;
  };
  for (const Case& c :
       {Case{"200x100", {96, 48}}, Case{"100x300", {32, 96}}, Case{"40x60", {40, 60}}}) {
    CalendarDate start(now_ + 600, TimeZone::defaultZone());
    auto birthday = std::make_shared<BirthdayEvent>(nullptr, "Ann's Birthday", start);
    birthday->setImage(std::string(c.image));
    auto event = std::make_shared<Occurrence>(birthday, start, start.addingSeconds(600));
    event->setSummary("Ann");
    auto cell = make(event);
    const float plain = 15 + 1 + 5;
    EXPECT_FLOAT_EQ(cell->calcBounds().height, plain + c.drawn.height + 2) << c.image;
    EXPECT_EQ(cell->photoSize(), c.drawn) << c.image;
  }
}

TEST_F(EventCellTest, CutsAtBothEdgesNineBeyondAndRoundsToWholePoints) {
  makeView();
  // Starts 40 minutes from now, 90 minutes of duration: x = 2760 k = 766.7, 1500 wide.
  auto wide = make(occurrence("wide", 2400, 5400));
  Rect cut = wide->calcBounds();
  EXPECT_NEAR(cut.x, 766.667, 0.01);
  EXPECT_NEAR(cut.x + cut.width, 1009, 0.01);
  EXPECT_FLOAT_EQ(wide->narrowingForText(), 9);
  EXPECT_NEAR(wide->realBounds().width, 1500, 0.01);

  Rect set = wide->calcAndSetBounds();
  EXPECT_EQ(set, (Rect{766, 0, 243, 21}));
  EXPECT_TRUE(wide->moved());
  EXPECT_EQ(wide->bounds(), set);

  auto inside = make(occurrence("inside", 600, 600));
  inside->calcBounds();
  EXPECT_FLOAT_EQ(inside->narrowingForText(), 0);
}

TEST_F(EventCellTest, EachCellKeepsOneTextRenewalUntilItGoes) {
  defaults_.setBool(kShowTimeToGoValue, true);
  makeView();
  auto event = occurrence("call", 90, 600);
  std::size_t before = CalloutQueue::pendingCount();
  {
    auto cell = make(event);
    EXPECT_EQ(CalloutQueue::pendingCount(), before + 1);
    const int first =
        CalloutQueue::Global().timeOfNextFireOfObject(cell.get(), EventCell::kUpdateEvent);
    EXPECT_EQ(first, event->whenWillRemainingTimeTextChangeNext());
    cell->needsUpdate(false);
    time_.advance(first);
    EXPECT_EQ(CalloutQueue::pendingCount(), before + 1) << "renewed once, scheduled once";
    EXPECT_TRUE(cell->needsUpdate());
    EXPECT_EQ(*cell->timeLeftText(), event->timeIntervalToString());
  }
  EXPECT_EQ(CalloutQueue::pendingCount(), before);
}

TEST_F(EventCellTest, ShortenedDatesLoseTheYearOfTheCurrentYearOnly) {
  makeView();
  auto cell = make(occurrence("x", 600, 600));
  // The virtual present is 9 September 2001.
  CalendarDate thisYear = CalendarDate::fromFields(2001, 3, 5, 12, 0, 0, TimeZone::defaultZone());
  CalendarDate nextYear = CalendarDate::fromFields(2002, 3, 5, 12, 0, 0, TimeZone::defaultZone());
  DateFormatter us(DateFormatter::Style::Medium, DateFormatter::Style::None, "en_US");
  EXPECT_EQ(cell->dateAsStringShortened(thisYear, 2, us), "Mar 5");
  EXPECT_EQ(cell->dateAsStringShortened(nextYear, 2, us), "Mar 5, 2002");
  DateFormatter de(DateFormatter::Style::Short, DateFormatter::Style::None, "de_DE");
  EXPECT_EQ(cell->dateAsStringShortened(thisYear, 3, de), "05.03");
  EXPECT_EQ(cell->dateAsStringShortened(nextYear, 3, de), "05.03.02");
  EXPECT_EQ(cell->dateAsStringShortened(thisYear, 0, us), "Monday, March 5");
}

TEST_F(EventCellTest, DateLineSaysTomorrowOrTheTimeAloneForToday) {
  makeView();
  DateFormatter time(DateFormatter::Style::None, DateFormatter::Style::Short);
  // Today is 9 September 2001, 01:46:40 UTC.
  auto today = make(occurrence("today", 3600, 600));
  EXPECT_EQ(today->dateLine(1000).left, time.stringFromDate(today->getStart()));
  auto tomorrow = make(occurrence("tomorrow", 86400, 600));
  EXPECT_EQ(tomorrow->dateLine(1000).left,
            "Tomorrow - " + time.stringFromDate(tomorrow->getStart()));
  auto yesterday = make(occurrence("yesterday", -86400, 90000));
  EXPECT_EQ(yesterday->dateLine(1000).left,
            "Yesterday - " + time.stringFromDate(yesterday->getStart()));
  // A later day tries the long forms first and ends at the short one when nothing fits.
  auto later = make(occurrence("later", 5 * 86400, 600));
  DateFormatter shortDate(DateFormatter::Style::None, DateFormatter::Style::None);
  std::string full = later->dateLine(10000).left;
  std::string narrow = later->dateLine(1).left;
  EXPECT_GT(full.size(), narrow.size());
  EXPECT_EQ(narrow, later->dateAsStringShortened(later->getStart(), 3, shortDate) + " - " +
                        time.stringFromDate(later->getStart()));
}

TEST_F(EventCellTest, TimeToGoIsRightAlignedOnTheFinishLinesSide) {
  makeView();
  auto upcoming = make(occurrence("upcoming", 600, 600));
  auto running = make(occurrence("running", -300, 600));
  auto over = make(occurrence("over", -900, 600));
  EXPECT_FALSE(upcoming->toGoRightAligned(true));
  EXPECT_TRUE(over->toGoRightAligned(true));
  EXPECT_TRUE(upcoming->toGoRightAligned(false));
  EXPECT_FALSE(over->toGoRightAligned(false));
  // A running occurrence counts as the past only when it shows the time remaining.
  defaults_.setBool(kShowTimeRemainingValue, false);
  EXPECT_FALSE(running->toGoRightAligned(true));
  defaults_.setBool(kShowTimeRemainingValue, true);
  EXPECT_TRUE(running->toGoRightAligned(true));
}

TEST_F(EventCellTest, AllDayCellsCountDaysAndWeeks) {
  makeView();
  struct Case {
    int fromToday, days;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, "Tomorrow"},
      {2, 1, "in 2 days"},
      {-1, 3, "Now"},
      {-3, 1, "ended 2 days ago"},
      {-2, 1, "ended 1 day ago"},
      {7, 1, "in 7 days"},
      {8, 1, "in 1 week 1 day"},
      {14, 1, "in 2 weeks"},
      {15, 1, "in 2 weeks 1 day"},
      {0, 1, "Now"},
  };
  defaults_.setBool(kShowTimeToGoValue, true);
  view_->updateDisplayWhat(7);
  for (const Case& c : cases) {
    auto cell = make(allDay("holiday", c.fromToday, c.days));
    EXPECT_EQ(cell->relativeTimeString(), c.text) << c.fromToday;
    EXPECT_EQ(cell->timeLeftText(), c.text) << "the line the cell shows";
  }
}

TEST_F(EventCellTest, AllDayCellsAreADayLongAtLeastAndShowOneOrTwoDates) {
  makeView();
  auto zero = allDay("zero", 1);
  zero->icalEvent()->setDuration(0.5);
  auto cell = make(zero);
  EXPECT_DOUBLE_EQ(cell->duration(), 86400);
  // One day is 86400 k = 24000 points wide; proportional whatever the setting.
  defaults_.setBool(kDrawProportionalValue, false);
  view_->updateDisplayWhat(4);
  EXPECT_FLOAT_EQ(cell->calcBounds().width, 24000);
  EXPECT_TRUE(cell->dateLine(1000).right.empty());

  // A three-day occurrence: both dates while they fit, the start alone when not even the short
  // forms do, at the start's end of the line in the direction of travel.
  auto three = make(allDay("trip", 3, 3));
  DateFormatter f(DateFormatter::Style::Short, DateFormatter::Style::None);
  auto wide = three->dateLine(100000);
  EXPECT_FALSE(wide.left.empty());
  EXPECT_FALSE(wide.right.empty());
  auto narrow = three->dateLine(10);
  EXPECT_EQ(narrow.left, three->dateAsStringShortened(three->getStart(), 3, f));
  EXPECT_TRUE(narrow.right.empty());
  defaults_.setBool(kGoingLeft, false);
  view_->updateDisplayWhat(5);
  auto mirrored = three->dateLine(10);
  EXPECT_TRUE(mirrored.left.empty());
  EXPECT_EQ(mirrored.right, narrow.left);
}

}  // namespace
}  // namespace tw
