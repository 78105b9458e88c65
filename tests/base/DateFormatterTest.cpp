#include "base/DateFormatter.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedLocale.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using Style = DateFormatter::Style;

// Friday 14 March 2008, 21:05:09 in Paris (20:05:09 UTC).
CalendarDate sample() {
  return CalendarDate::fromFields(2008, 3, 14, 21, 5, 9, TimeZone::named("Europe/Paris"));
}

TEST(DateFormatter, FormatsTheLocaleStyles) {
  struct Case {
    Style date, time;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {Style::Short, Style::None, "dd/MM/y", "14/03/2008"},
      {Style::Medium, Style::None, "d MMM y", "14 Mar 2008"},
      {Style::Long, Style::None, "d MMMM y", "14 March 2008"},
      {Style::Full, Style::None, "EEEE, d MMMM y", "Friday, 14 March 2008"},
      // A time alone: the locale's hours, 12 or 24 as the C library's locale chooses (24 for
      // the tests' C locale), without a leading zero.
      {Style::None, Style::Short, "H:mm", "21:05"},
      {Style::None, Style::Medium, "H:mm:ss", "21:05:09"},
      {Style::Medium, Style::Short, "d MMM y, HH:mm", "14 Mar 2008, 21:05"},
      {Style::None, Style::None, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    DateFormatter formatter(c.date, c.time, "en_GB");
    EXPECT_EQ(formatter.dateStyle(), c.date);
    EXPECT_EQ(formatter.timeStyle(), c.time);
    EXPECT_EQ(formatter.pattern(), c.pattern);
    EXPECT_EQ(formatter.stringFromDate(sample()), c.text);
  }

  DateFormatter formatter(Style::Short, Style::None, "en_GB");
  formatter.setTimeStyle(Style::Short);
  EXPECT_EQ(formatter.stringFromDate(sample()), "14/03/2008, 21:05");
  formatter.setDateStyle(Style::None);
  EXPECT_EQ(formatter.stringFromDate(sample()), "21:05");
}

// ICU's own data of a zone may be older than the system's: the fields and the offset are always
// the system's, and the zone's names follow its daylight time there. Mexico City keeps standard
// time all year since 2022; Ciudad Juarez is unknown to ICU; Dublin's winter counts as daylight
// time in the zone files but keeps its winter name.
TEST(DateFormatter, FormatsInTheSystemsOffsetWhereIcusDataDiffers) {
  DateFormatter formatter(Style::None, Style::None, "en_US");
  formatter.setPattern("yyyy-MM-dd HH:mm xxx zzzz");
  struct Case {
    const char* zone;
    double instant;
    const char* text;
  } cases[] = {
      {"America/Mexico_City", 1781092800, "2026-06-10 06:00 -06:00 Central Standard Time"},
      {"America/Mexico_City", 1768046400, "2026-01-10 06:00 -06:00 Central Standard Time"},
      {"America/Ciudad_Juarez", 1781092800, "2026-06-10 06:00 -06:00 GMT-06:00"},
      {"Africa/Cairo", 1781092800, "2026-06-10 15:00 +03:00 Eastern European Summer Time"},
      {"Europe/Dublin", 1768046400, "2026-01-10 12:00 +00:00 Greenwich Mean Time"},
      {"Europe/Dublin", 1781092800, "2026-06-10 13:00 +01:00 Irish Standard Time"},
  };
  for (int round = 0; round < 2; ++round) {  // and again, from a formatter set to other zones
    for (const auto& c : cases) {
      SCOPED_TRACE(c.zone);
      EXPECT_EQ(formatter.stringFromDate(CalendarDate(c.instant, TimeZone::named(c.zone))), c.text);
    }
  }
}

TEST(DateFormatter, PatternsAreReadInTheDatesOwnZone) {
  DateFormatter formatter(Style::Short, Style::None, "en_GB");
  formatter.setPattern("yyyy-MM-dd HH:mm:ss xxx");
  EXPECT_EQ(formatter.pattern(), "yyyy-MM-dd HH:mm:ss xxx");
  CalendarDate paris = sample();
  EXPECT_EQ(formatter.stringFromDate(paris), "2008-03-14 21:05:09 +01:00");
  EXPECT_EQ(formatter.stringFromDate(paris.inZone(TimeZone::named("America/New_York"))),
            "2008-03-14 16:05:09 -04:00");
  EXPECT_EQ(formatter.stringFromDate(paris.inZone(TimeZone::utc())), "2008-03-14 20:05:09 +00:00");
  EXPECT_EQ(formatter.stringFromDate(paris), "2008-03-14 21:05:09 +01:00");

  // Dates are Gregorian all the way back, as CalendarDate reads them.
  formatter.setPattern("yyyy-MM-dd");
  EXPECT_EQ(formatter.stringFromDate(CalendarDate::distantPast()), "0001-01-01");
  EXPECT_EQ(
      formatter.stringFromDate(CalendarDate::fromFields(1582, 10, 10, 0, 0, 0, TimeZone::utc())),
      "1582-10-10");

  // Choosing a style again replaces the pattern.
  formatter.setDateStyle(Style::Medium);
  EXPECT_EQ(formatter.pattern(), "d MMM y");
}

TEST(DateFormatter, TakesTheLocaleFromTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* pattern;
  };
  const Case cases[] = {
      {"en_GB.UTF-8", nullptr, nullptr, "dd/MM/y"},
      {"C", "en_GB.UTF-8", nullptr, "M/d/yy"},  // C and POSIX are en_US_POSIX
      {"", "en_GB.UTF-8", "C", "dd/MM/y"},      // an empty variable counts as unset
      {nullptr, nullptr, "en_GB.UTF-8@euro", "dd/MM/y"},
      {nullptr, nullptr, "POSIX", "M/d/yy"},
      {nullptr, nullptr, nullptr, "M/d/yy"},
  };
  auto value = [](const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcTime ? c.lcTime : "-") + " " +
                 (c.lang ? c.lang : "-"));
    test::ScopedEnv all("LC_ALL", value(c.lcAll));
    test::ScopedEnv time("LC_TIME", value(c.lcTime));
    test::ScopedEnv lang("LANG", value(c.lang));
    EXPECT_EQ(DateFormatter().pattern(), c.pattern);
  }
}

struct FormatCase {
  const char* format;
  const char* expected;
};

void expectFormats(const CalendarDate& date, std::initializer_list<FormatCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(formatCalendarDate(date, c.format), c.expected);
  }
}

TEST(CalendarFormat, FormatsEveryConversionInTheCLocale) {
  test::ScopedLocale locale("C");
  CalendarDate evening = sample();
  expectFormats(evening, {
                             {"%Y-%m-%d %H:%M:%S", "2008-03-14 21:05:09"},
                             {"%y %j %w %e", "08 074 5 14"},
                             {"%1I:%M %p", "9:05 PM"},
                             {"%I %1H %H", "09 21 21"},
                             {"%a %A %b %B", "Fri Friday Mar March"},
                             {"%z", "+0100"},
                             {"%x|%X|%c", "03/14/08|21:05:09|Fri Mar 14 21:05:09 2008"},
                             {"100%% %q %1q %", "100% %q %1q %"},
                             {"%D %T %R %r", "03/14/08 21:05:09 21:05 09:05:09 PM"},
                             {"", ""},
                             {"plain text", "plain text"},
                         });
  CalendarDate morning =
      CalendarDate::fromFields(2009, 1, 5, 0, 7, 3.25, TimeZone::named("America/New_York"));
  expectFormats(morning, {
                             {"%1d/%1m %d/%m %e", "5/1 05/01 5"},
                             {"%I:%M %p|%1I|%1H|%H", "12:07 AM|12|0|00"},
                             {"%S.%F", "03.250"},
                             {"%-d/%-m %-M %-j|%Om %Ey|%-", "5/1 7 5|01 09|%-"},
                             {"%z %Z", "-0500 EST"},
                             {"%a %A %b %B", "Mon Monday Jan January"},
                         });
  CalendarDate noon =
      CalendarDate::fromFields(2008, 7, 1, 12, 0, 0, TimeZone::named("Asia/Kathmandu"));
  expectFormats(noon, {{"%1I %p %z", "12 PM +0545"}});
  CalendarDate early = CalendarDate::fromFields(5, 2, 3, 4, 5, 6, TimeZone::utc());
  expectFormats(early, {{"%Y %y %m", "5 05 02"}});
}

TEST(CalendarFormat, ReadsAnyFormatSafely) {
  test::ScopedLocale locale("C");
  for (const char* prefix : {"%", "%1", "%-", "%E", "%O", "%-E"}) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string format = std::string(prefix) + static_cast<char>(byte);
      std::string text = formatCalendarDate(sample(), format);
      EXPECT_FALSE(text.empty()) << format;
      EXPECT_FALSE(formatCalendarDate(sample(), format.substr(0, format.size() - 1)).empty());
    }
  }
}

// The views' day and time texts are made once per value and kept: a day's text follows its year
// too (Persian months begin on a different Gregorian day from year to year), a time's its hour
// and minute in its own zone, each the text a fresh formatter gives.
TEST(DateFormatter, TheViewsTextsAreKeptPerValueAndFollowTheYear) {
  test::ScopedEnv all("LC_ALL", std::optional<std::string>("fa_IR.UTF-8"));
  auto fresh = [](const CalendarDate& date) {
    DateFormatter formatter(Style::None, Style::None);
    formatter.setPattern(DateFormatter::bestPattern("MMMMd"));
    return formatter.stringFromDate(date);
  };
  const TimeZone tehran = TimeZone::named("Asia/Tehran");
  const CalendarDate nowruz = CalendarDate::fromFields(2024, 3, 20, 12, 0, 0, tehran);
  const CalendarDate yearEnd = CalendarDate::fromFields(2025, 3, 20, 12, 0, 0, tehran);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the kept texts
    EXPECT_EQ(DateFormatter::dayMonthText(nowruz), fresh(nowruz));
    EXPECT_EQ(DateFormatter::dayMonthText(yearEnd), fresh(yearEnd));
  }
  EXPECT_NE(DateFormatter::dayMonthText(nowruz), DateFormatter::dayMonthText(yearEnd));

  test::ScopedEnv c("LC_ALL", std::optional<std::string>("C"));
  const CalendarDate paris = sample();  // 21:05 in Paris
  const CalendarDate sameInstantInTokyo = paris.inZone(TimeZone::named("Asia/Tokyo"));
  EXPECT_EQ(DateFormatter::timeText(paris), "21:05");
  EXPECT_EQ(DateFormatter::timeText(sameInstantInTokyo), "5:05");
  EXPECT_EQ(DateFormatter::timeText(paris.addingDays(3)), "21:05");
}

TEST(CalendarFormat, FollowsTheCLibraryLocale) {
  test::ScopedLocale locale("en_GB.UTF-8");
  if (!locale.available()) GTEST_SKIP() << "the en_GB.UTF-8 locale is not installed";
  expectFormats(sample(),
                {
                    {"%x", "14/03/08"},
                    {"%X", "21:05:09"},
                    {"%c", "Fri 14 Mar 2008 21:05:09 CET"},
                    {"%1I:%M %p", "9:05 pm"},
                    {"%A %e %B", "Friday 14 March"},
                    {"%r", " 9:05:09 pm CET"},  // en_GB's 12-hour format is "%l:%M:%S %P %Z"
                });
}

}  // namespace
}  // namespace tw
