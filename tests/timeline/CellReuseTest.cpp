#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "backends/cairo/CairoImage.h"
#include "tests/timeline/TimelineTestSupport.h"

namespace tw {
namespace {

using test::TimelineTest;

class CellReuseTest : public TimelineTest {
 protected:
  void paint() {
    auto image = CairoImage::create({view_->bounds().width, view_->bounds().height});
    view_->drawRect(image->context(), view_->bounds());
  }
};

// A re-read delivers new objects for every occurrence: those that show as before keep their
// cell (its measurements, its image and its renewal timer) and now hold the new occurrence;
// one whose title or time changed, or that has no uid to know it by, gets a new cell.
TEST_F(CellReuseTest, AReReadKeepsTheCellsOfUnchangedOccurrences) {
  defaults_.setBool(kShowTimeToGoValue, true);
  makeView();
  const auto first = [&](const std::string& title, double in) {
    return occurrence(title, in, 600);
  };
  const auto withoutUid = [&] {
    auto event = std::make_shared<Event>();
    event->setSummary("no uid");
    event->setDuration(600);
    CalendarDate start(time_.now() + 1500, TimeZone::defaultZone());
    auto made = std::make_shared<Occurrence>(event, start, start.addingSeconds(600));
    made->setSummary("no uid");
    return made;
  };
  auto noUid = withoutUid();
  view_->newEvents({first("same", 600), first("renamed", 900), first("moved", 1200), noUid}, false);
  paint();
  EventCell* same = cell("same");
  ASSERT_NE(same, nullptr);
  const OffscreenImage* image = same->cachedImage();
  ASSERT_NE(image, nullptr);
  EventCell* titled = cell("renamed");
  EventCell* moved = cell("moved");
  EventCell* unknown = cell("no uid");
  const TimelineView::Cells before = view_->displayEvents();  // kept alive: no address reused

  auto again = first("same", 600);
  auto renamed = first("renamed", 900);
  renamed->setSummary("renamed again");
  renamed->icalEvent()->setSummary("renamed again");
  renamed->icalEvent()->setUid("renamed");
  view_->newEvents({again, renamed, first("moved", 1260), withoutUid()}, false);

  ASSERT_EQ(view_->displayEvents().size(), 4u);
  EXPECT_EQ(cell("same"), same);
  EXPECT_EQ(same->dataEvent(), again);
  EXPECT_EQ(same->cachedImage(), image) << "not rendered again";
  EXPECT_FALSE(same->needsUpdate());
  EXPECT_LT(CalloutQueue::Global().timeOfNextFireOfObject(same, EventCell::kUpdateEvent), INT_MAX);
  ASSERT_NE(cell("renamed again"), nullptr);
  EXPECT_NE(cell("renamed again"), titled) << "its title's height is measured afresh";
  EXPECT_NE(cell("moved"), moved);
  EXPECT_NE(cell("no uid"), unknown);
}

}  // namespace
}  // namespace tw
