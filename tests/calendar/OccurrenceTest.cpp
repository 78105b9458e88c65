#include "calendar/Occurrence.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "base/TimeLocale.h"
#include "base/TimeZone.h"
#include "calendar/AllDayOccurrence.h"
#include "calendar/Event.h"
#include "headless/VirtualTime.h"
#include "preferences/Preferences.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// The defaults store of this test binary lives in a folder of its own.
DefaultsStore& testDefaults() {
  static test::TempDir folder;
  static test::ScopedEnv config("XDG_CONFIG_HOME", folder.path());
  return Preferences::Global().store();
}

// Sets TZ for one scope; the default zone follows it in and out.
class ScopedZone {
 public:
  explicit ScopedZone(const char* name) : env_("TZ", std::string(name)) { Reset::apply(); }

 private:
  struct Reset {
    static void apply() {
      tzset();
      TimeZone::resetDefault();
    }
    ~Reset() { apply(); }  // runs after env_ has put the previous TZ back
  };
  Reset reset_;
  test::ScopedEnv env_;
};

// Sets LC_TIME for one test, in the C library and in the environment (where the date
// patterns' locale is read), and puts the previous one back.
class ScopedTimeLocale {
 public:
  explicit ScopedTimeLocale(const char* name)
      : all_("LC_ALL", std::nullopt), time_("LC_TIME", name) {
    TimeLocale::ensureLoaded();
    previous_ = std::setlocale(LC_TIME, nullptr);
    ok_ = std::setlocale(LC_TIME, name) != nullptr;
  }
  ~ScopedTimeLocale() { std::setlocale(LC_TIME, previous_.c_str()); }
  bool ok() const { return ok_; }

 private:
  test::ScopedEnv all_, time_;
  std::string previous_;
  bool ok_ = false;
};

class OccurrenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whoever made the shared store first chose its folder: never write to the user's own.
    const std::string& path = testDefaults().path();
    const std::string temporary = std::filesystem::temp_directory_path().string();
    ASSERT_TRUE(path.empty() || path.rfind(temporary, 0) == 0) << "defaults store at " << path;
    testDefaults().setBool("ShowTimeRemainingValue", true);
  }
  void TearDown() override { testDefaults().removeObject("ShowTimeRemainingValue"); }

  static std::shared_ptr<Event> event(const std::string& uid) {
    auto e = std::make_shared<Event>();
    e->setUid(uid);
    return e;
  }
  // An occurrence starting and ending the given seconds from the virtual now.
  Occurrence occurrence(double startIn, double endIn) {
    return Occurrence(event("u"), CalendarDate(time.now() + startIn, TimeZone::utc()),
                      CalendarDate(time.now() + endIn, TimeZone::utc()));
  }

  ScopedZone zone_{"UTC"};
  VirtualTime time{1'000'000'000.0};
};

TEST_F(OccurrenceTest, AmountTextsAtEachThreshold) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0 secs"},
      {1, "1 sec"},
      {45, "45 secs"},
      {59.9, "59 secs"},
      {60, "1 min"},
      {61, "1 min"},
      {120, "2 mins"},
      {3600, "1 hour"},
      {3660, "1 hour 1 min"},
      {7320, "2 hours 2 mins"},
      {86400, "24 hours"},
      {89999, "24 hours 59 mins"},
      {90000, "1 day 1 hour"},
      {172800, "2 days"},
      {608399, "7 days"},
      {608400, "1 week"},
      {694800, "1 week 1 day"},
      {1209600, "2 weeks"},
      {-45.7, "45 secs"},
      {-3660, "1 hour 1 min"},
      {1e12, "3550 weeks 5 days"},
  };
  for (const auto& c : cases) EXPECT_EQ(Occurrence::amountString(c.seconds), c.text) << c.seconds;
}

TEST_F(OccurrenceTest, WordingsFollowTheStateOfTheOccurrence) {
  struct Case {
    double t, endIn;
    bool remaining;
    const char* text;
  } cases[] = {
      {90, 3690, true, "in 1 min"},
      {0, 600, false, "in 0 secs"},
      {-600, 3000, true, "50 mins"},
      {-600, 3000, false, "started 10 mins ago"},
      {-10800, -7200, true, "ended 2 hours ago"},
      {-10800, -7200, false, "ended 2 hours ago"},
      {-60, 0, true, "0 secs"},  // the end is not passed yet at its own second
  };
  for (const auto& c : cases)
    EXPECT_EQ(Occurrence::relativeString(c.t, c.endIn, c.remaining), c.text) << c.t;
}

TEST_F(OccurrenceTest, RelativeTextNowReadsTheClockAndTheSetting) {
  Occurrence running = occurrence(-600, 3000);
  EXPECT_EQ(running.timeIntervalToString(), "50 mins");
  testDefaults().setBool("ShowTimeRemainingValue", false);
  EXPECT_EQ(running.timeIntervalToString(), "started 10 mins ago");
  time.advance(3000 + 7200);
  EXPECT_EQ(running.timeIntervalToString(), "ended 2 hours ago");

  // Rounded to the nearest second, halves away from zero.
  EXPECT_EQ(occurrence(59.5, 4000).timeIntervalToString(), "in 1 min");
  EXPECT_EQ(occurrence(59.4, 4000).timeIntervalToString(), "in 59 secs");
  EXPECT_EQ(occurrence(-0.5, 4000).timeIntervalToString(), "started 1 sec ago");
}

TEST_F(OccurrenceTest, NextChangeAlignsToTheClockAtEachGranularity) {
  // 1e9 + 3 seconds: 7 s to the next multiple of 10, 17 s to the next minute, 797 s to the next
  // hour and 79997 s to the next day of the clock.
  time.advance(3);
  struct Case {
    double startIn;
    std::int32_t next;
  } cases[] = {
      {0, 1},        {59, 1},         {59.9, 1},          {60, 7},      {299, 7},
      {300, 17},     {86399, 17},     {89999, 17},        {90000, 797}, {604799, 797},
      {608399, 797}, {608400, 79997}, {5'000'000, 79997},
  };
  for (const auto& c : cases)
    EXPECT_EQ(occurrence(c.startIn, c.startIn + 60).whenWillRemainingTimeTextChangeNext(), c.next)
        << c.startIn;

  // Running: the end with the remaining time shown, else the start; ended: the end.
  EXPECT_EQ(occurrence(-30, 400).whenWillRemainingTimeTextChangeNext(), 17);
  testDefaults().setBool("ShowTimeRemainingValue", false);
  EXPECT_EQ(occurrence(-30, 400).whenWillRemainingTimeTextChangeNext(), 1);
  EXPECT_EQ(occurrence(-9000, -90000).whenWillRemainingTimeTextChangeNext(), 797);
}

TEST_F(OccurrenceTest, ATextThatShowsMinutesIsRenewedEachMinute) {
  // 24 hours 30 mins away, on whole minutes: each renewal shows the next minute's text, through
  // the hour in which the text still reads "24 hours ..." and on into "23 hours ...".
  time.advance(20);  // the clock on a whole minute (1e9 + 20)
  Occurrence o = occurrence(24 * 3600 + 1800, 26 * 3600);
  EXPECT_EQ(o.timeIntervalToString(), "in 24 hours 30 mins");
  for (int minutes = 29; minutes >= -31; --minutes) {
    int next = o.whenWillRemainingTimeTextChangeNext();
    ASSERT_EQ(next, 60) << minutes;
    time.advance(next);
    std::string expected = minutes >= 0 ? "in 24 hours " + std::to_string(minutes) + " mins"
                                        : "in 23 hours " + std::to_string(60 + minutes) + " mins";
    if (minutes == 0) expected = "in 24 hours";
    if (minutes == 1) expected = "in 24 hours 1 min";
    ASSERT_EQ(o.timeIntervalToString(), expected);
  }
}

TEST_F(OccurrenceTest, NextChangeIsExactOnTheVirtualClock) {
  // 90 seconds away: 1 min, renewed on the next multiple of 10 of the clock; within the last
  // minute the text changes, and is renewed, every second.
  Occurrence soon = occurrence(90, 3690);
  EXPECT_EQ(soon.timeIntervalToString(), "in 1 min");
  EXPECT_EQ(soon.whenWillRemainingTimeTextChangeNext(), 10);  // the clock is at 1e9
  time.advance(10);
  EXPECT_EQ(soon.timeIntervalToString(), "in 1 min");
  time.advance(21);
  EXPECT_EQ(soon.timeIntervalToString(), "in 59 secs");
  EXPECT_EQ(soon.whenWillRemainingTimeTextChangeNext(), 1);
  time.advance(1);
  EXPECT_EQ(soon.timeIntervalToString(), "in 58 secs");
  time.advance(58);
  EXPECT_EQ(soon.timeIntervalToString(), "in 0 secs");
  time.advance(1);
  EXPECT_EQ(soon.timeIntervalToString(), "59 mins");
}

TEST_F(OccurrenceTest, EqualityIsUidAndStartInstant) {
  TimeZone paris = TimeZone::named("Europe/Paris");
  CalendarDate start = CalendarDate::fromFields(2008, 3, 14, 9, 30, 0, paris);
  auto a = event("same");
  auto b = event("same");
  Occurrence first(a, start, start.addingSeconds(3600));
  // Same uid and instant, a different end and zone: equal.
  Occurrence second(b, start.inZone(TimeZone::utc()), start.addingSeconds(60));
  Occurrence later(a, start.addingSeconds(86400), start.addingSeconds(90000));
  Occurrence other(event("other"), start, start.addingSeconds(3600));
  EXPECT_TRUE(first.isEqualTo(second));
  EXPECT_FALSE(first.isEqualTo(later));
  EXPECT_FALSE(first.isEqualTo(other));

  // Without a uid only the same event object is the same occurrence.
  auto anonymous = std::make_shared<Event>();
  Occurrence x(anonymous, start, start), y(anonymous, start, start);
  Occurrence z(std::make_shared<Event>(), start, start);
  EXPECT_TRUE(x.isEqualTo(y));
  EXPECT_FALSE(x.isEqualTo(z));
}

TEST_F(OccurrenceTest, KeepsLocalCopiesAndTheReplacedStart) {
  ScopedZone zone("America/New_York");
  TimeZone paris = TimeZone::named("Europe/Paris");
  CalendarDate start = CalendarDate::fromFields(2008, 3, 14, 9, 30, 0, paris);
  CalendarDate replaced = CalendarDate::fromFields(2008, 3, 13, 9, 30, 0, paris);
  AllDayOccurrence occurrence(event("u"), start, start.addingSeconds(600), replaced);
  EXPECT_TRUE(occurrence.isAllDay());
  EXPECT_EQ(occurrence.getStart(), start);
  EXPECT_EQ(occurrence.getStart().zone(), TimeZone::defaultZone());
  EXPECT_EQ(occurrence.getStart().hour(), 4);  // 09:30 in Paris is 04:30 in New York
  EXPECT_EQ(occurrence.getEnd().zone(), TimeZone::defaultZone());
  ASSERT_TRUE(occurrence.recurrenceOriginalStart());
  EXPECT_EQ(occurrence.recurrenceOriginalStart()->zone(), paris);
  EXPECT_FALSE(occurrence.hasSummary());
  occurrence.summary("Standup");
  EXPECT_EQ(occurrence.summary(), "Standup");
}

// Every date text in the locale's own patterns, with the C library's one choice of 12 or 24
// hours; an all-day occurrence shows its day alone.
TEST_F(OccurrenceTest, DateTimeTextsFollowTheLocalesPatterns) {
  CalendarDate morning = CalendarDate::fromFields(2008, 3, 5, 9, 5, 0, TimeZone::utc());
  CalendarDate evening = CalendarDate::fromFields(2008, 1, 2, 21, 5, 0, TimeZone::utc());
  struct Case {
    const char* locale;
    const char* morning;
    const char* evening;
    const char* allDay;
  } cases[] = {
      {"en_US.utf8", "9:05\u202FAM - March 5", "9:05\u202FPM - January 2", "March 5"},
      {"en_GB.utf8", "9:05 - 5 March", "21:05 - 2 January", "5 March"},
      {"de_DE.utf8", "9:05 - 5. M\u00e4rz", "21:05 - 2. Januar", "5. M\u00e4rz"},
      {"C", "9:05 - March 5", "21:05 - January 2", "March 5"},
  };
  for (const auto& c : cases) {
    ScopedTimeLocale locale(c.locale);
    if (!locale.ok()) {
      ADD_FAILURE() << "locale " << c.locale << " is not installed";
      continue;
    }
    EXPECT_EQ(Occurrence(event("u"), morning, morning).makeDateTimeText(), c.morning) << c.locale;
    EXPECT_EQ(Occurrence(event("u"), evening, evening).makeDateTimeText(), c.evening) << c.locale;
    auto allDayEvent = event("day");
    allDayEvent->setAllDayEvent(true);
    EXPECT_EQ(AllDayOccurrence(allDayEvent, morning, morning.addingDays(1)).makeDateTimeText(),
              c.allDay)
        << c.locale;
    const std::string eveningText = c.evening;
    EXPECT_EQ(Occurrence::asDayMonthString(evening),
              eveningText.substr(eveningText.find(" - ") + 3))
        << c.locale;
  }
}

}  // namespace
}  // namespace tw
