/*
 * Feeds occurrences to a ListViewController and checks the rows it builds, their order, when ended
 * ones drop out and when the next rebuild is due. Some tests hand lists straight to newEvents,
 * whose flag tells a trickle from a full delivery; the last one goes through a real DataModel and
 * the settings notifications. Rebuilds are callouts on a virtual clock, so the expected renewal
 * times follow exactly from the clock's starting value.
 */
#include "model/ListViewController.h"

#include <gtest/gtest.h>

#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/TimeZone.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/Preferences.h"
#include "tests/support/DataModelTestStore.h"

namespace tw {
namespace {

using Summaries = std::vector<std::string>;

class ListViewControllerTest : public test::CalloutQueueFixture {
 protected:
  // An occurrence of a one-off event, start and end in seconds from now.
  std::shared_ptr<Occurrence> occurrence(const std::string& summary, double start, double end,
                                         const std::string& uid = {}) {
    return test::oneOffOccurrence(summary, now_, start, end, uid);
  }
  Summaries titles(const ListViewController& controller) const {
    Summaries out;
    for (const auto& row : controller.rows()) out.push_back(row.title);
    return out;
  }
  int nextRenewal(const ListViewController& controller) const {
    return CalloutQueue::Global().timeOfNextFireOfObject(&controller,
                                                         ListViewController::kRebuildIndex);
  }

  // Members are built from top to bottom, and the order matters: xdg_ needs the path of config_,
  // both variables are set before the settings objects are made, and model_ and preferences_ use
  // defaults_. now_ is read once and stays at the starting time when the clock is advanced.
  test::ScopedEnv tz_{"TZ", "UTC"};
  test::TempDir config_;
  test::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  VirtualTime time_;  // starts at 1e9, a whole multiple of 10 seconds, 2800 s past an hour
  const double now_ = time_.now();
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  DataModel model_{test::TestStore().location(), &defaults_, false};
};

// Each pair tests one key. "nine" wins by its start of 1800, "ten longer" comes last because it
// ends at 9000 rather than 7200, "a", "b" and "ten" go by title, and the two "b" rows go by uid,
// although "2" was passed in first.
TEST_F(ListViewControllerTest, RowsRunByStartThenEndThenTitleThenUid) {
  ListViewController controller(&model_, &preferences_);
  controller.newEvents({occurrence("ten", 3600, 7200), occurrence("nine", 0 + 1800, 3000),
                        occurrence("ten longer", 3600, 9000), occurrence("b", 3600, 7200, "2"),
                        occurrence("b", 3600, 7200, "1"), occurrence("a", 3600, 7200)},
                       false);
  EXPECT_EQ(titles(controller), (Summaries{"nine", "a", "b", "b", "ten", "ten longer"}));
  EXPECT_EQ(controller.rows()[2].event->icalEvent()->uidText(), "1");
  const auto& first = controller.rows()[0];
  EXPECT_EQ(first.timeLeft, first.event->timeIntervalToString());
  EXPECT_EQ(first.date, first.event->makeDateTimeText());
  EXPECT_EQ(controller.objectValue("title", 0), "nine");
  EXPECT_EQ(controller.objectValue("timeLeft", 0), first.timeLeft);
  // Six rows have the indices 0 to 5, so 6 is the first one out of range. Such a row gives an
  // empty text or a null event, and so does -1 for eventForRow.
  EXPECT_EQ(controller.objectValue("title", 6), "");
  EXPECT_EQ(controller.eventForRow(-1), nullptr);
  EXPECT_EQ(controller.eventForRow(6), nullptr);
  EXPECT_EQ(controller.eventForRow(0), first.event);
}

TEST_F(ListViewControllerTest, EndedOccurrencesLeaveAtTheRenewalAfterTheirEnd) {
  ListViewController controller(&model_, &preferences_);
  controller.setupFutureSeconds();
  ASSERT_EQ(controller.displayTimeSpan(), 604800);
  // The factor is 0.1 in single precision widened to double, so the offset is about -60480.0009
  // and not exactly -60480. The expected value has to use the same factor.
  ASSERT_DOUBLE_EQ(controller.displayTimeOffset(), -0.10000000149011612 * 604800);
  // "a minute ago" lies well inside the range that reaches back 60480 seconds and is still not
  // listed: what has ended gets no row, even if the model delivers it.
  controller.newEvents(
      {occurrence("long ago", -70000, -61000), occurrence("a minute ago", -600, -60),
       occurrence("ending", -600, 30), occurrence("later", 600, 900)},
      false);
  EXPECT_EQ(titles(controller), (Summaries{"ending", "later"}));
  EXPECT_EQ(nextRenewal(controller), 1);  // "ending" counts down by the second
  // At 30 seconds the end equals the present time, which does not yet count as over. The rebuild
  // one second later drops the row.
  time_.advance(30);
  EXPECT_EQ(titles(controller), (Summaries{"ending", "later"}));
  time_.advance(1);
  EXPECT_EQ(titles(controller), Summaries{"later"});
}

TEST_F(ListViewControllerTest, RenewsWhenTheFirstTextChangesAndAtLeastEvery5000Seconds) {
  struct Case {
    std::vector<double> starts;  // seconds from now
    int renewal;
  };
  // The clock starts 2800 seconds past an hour, so the next whole hour is 3600 - 2800 = 800
  // seconds away, and 40 seconds past a minute, which leaves 20. It is also 6400 seconds past
  // midnight, so the next midnight is 80000 seconds off and the upper limit of 5000 applies
  // instead. In the fourth case the nearer start is given second, so the result cannot depend on
  // the order passed in.
  const Case cases[] = {
      {{}, 5000},                    // nothing listed
      {{2 * 86400.0}, 800},          // a day or more away: the next whole hour
      {{10 * 86400.0}, 5000},        // a week or more away: the next midnight is too far
      {{2 * 86400.0, 90}, 10},       // the nearest one counts: 90 s away changes every 10 s
      {{2 * 86400.0, 3 * 3600}, 20}  // hours away: the next whole minute (1e9 is 40 s past one)
  };
  for (const auto& c : cases) {
    // Clears what earlier cases left in the queue, so that the time read below belongs to this
    // case's controller.
    CalloutQueue::resetForTesting();
    ListViewController controller(&model_, &preferences_);
    OccurrenceList list;
    for (double start : c.starts) list.push_back(occurrence("e", start, start + 60));
    controller.newEvents(list, false);
    EXPECT_EQ(nextRenewal(controller), c.renewal) << c.starts.size();
  }
}

TEST_F(ListViewControllerTest, ATrickleAddsOnlyWhatIsNotListedYet) {
  ListViewController controller(&model_, &preferences_);
  auto kept = occurrence("kept", 600, 700);
  controller.newEvents({kept}, false);
  // This "kept" ends at 800 instead of 700 and still counts as the one already listed. The row
  // goes on holding the first object, which the pointer comparison below confirms, so a trickle
  // never replaces an entry; a changed end has to come with a full delivery.
  controller.newEvents({occurrence("kept", 600, 800), occurrence("new", 650, 700)}, true);
  EXPECT_EQ(titles(controller), (Summaries{"kept", "new"}));
  EXPECT_EQ(controller.rows()[0].event, kept);
  // The same occurrence twice in one trickle comes in once; another at the same start comes in.
  controller.newEvents({occurrence("twice", 900, 950), occurrence("twice", 900, 950),
                        occurrence("beside", 900, 950)},
                       true);
  EXPECT_EQ(titles(controller), (Summaries{"kept", "new", "beside", "twice"}));
  // A full delivery replaces the list.
  controller.newEvents({occurrence("only", 60, 70)}, false);
  EXPECT_EQ(titles(controller), Summaries{"only"});
}

// The default look-ahead is 604800 seconds, or 7 days, so "soon" is listed and "far", 10 days
// away, is not. The inner block destroys the controller while the model lives on, and the counter
// is declared outside it because the callback refers to it.
TEST_F(ListViewControllerTest, RegistersWithTheModelAndLeavesItOnTeardown) {
  test::TestStore store;
  store.event("soon.ics", "soon", now_ + 600, now_ + 700);
  store.event("far.ics", "far", now_ + 10 * 86400.0, now_ + 10 * 86400.0 + 60);
  DataModel model(store.location(), &defaults_, false);
  int changes = 0;
  {
    ListViewController controller(&model, &preferences_);
    controller.setRowsChanged([&] { ++changes; });
    controller.CalendarStore();
    EXPECT_EQ(model.myViewArray().size(), 1u);
    EXPECT_EQ(titles(controller), Summaries{"soon"});
    EXPECT_GE(changes, 1);

    // Another group of settings: only the rows are built again.
    int before = changes;
    // Exactly one more change is expected. A new search by the model would bring a delivery and
    // with it another rebuild.
    NotificationCenter::Global().post(notifications::kDisplayUpdate, nullptr,
                                      PlistValue::dictionary({{"What", PlistValue::integer(5)}}));
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(titles(controller), Summaries{"soon"});

    // A longer look-ahead: the model searches further (reading the store again).
    defaults_.setInteger("HoursLookAheadValue", 336);
    NotificationCenter::Global().post(notifications::kDisplayUpdate, nullptr,
                                      PlistValue::dictionary({{"What", PlistValue::integer(2)}}));
    EXPECT_EQ(controller.displayTimeSpan(), 1209600);
    EXPECT_EQ(titles(controller), (Summaries{"soon", "far"}));
  }
  // The model holds the view by address, so a controller has to leave the array when it dies. The
  // model's own refresh must not be cancelled along with the controller's callouts.
  EXPECT_TRUE(model.myViewArray().empty());
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(&model, DataModel::kPeriodicUpdate), 295);
}

}  // namespace
}  // namespace tw
