#include "base/UserFormats.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedLocale.h"

namespace tw {
namespace {

void expectEnglishMonths() {
  auto months = UserFormats::monthNames();
  EXPECT_EQ(months.front(), "January");
  EXPECT_EQ(months[4], "May");
  EXPECT_EQ(months.back(), "December");
}

TEST(UserFormats, CLocale) {
  test::ScopedLocale locale("C");
  EXPECT_EQ(UserFormats::timeFormat(), "%H:%M:%S");
  EXPECT_EQ(UserFormats::shortDateFormat(), "%m/%d/%y");
  expectEnglishMonths();
}

// en_US's time format is "%r": it comes back as the locale's 12-hour format, spelt out.
TEST(UserFormats, UnitedStatesEnglish) {
  test::ScopedLocale locale("en_US.UTF-8");
  if (!locale.available()) GTEST_SKIP() << "the en_US.UTF-8 locale is not installed";
  EXPECT_EQ(UserFormats::timeFormat(), "%I:%M:%S %p");
  EXPECT_EQ(UserFormats::shortDateFormat(), "%m/%d/%Y");
  expectEnglishMonths();
}

// en_GB's time format is "%T".
TEST(UserFormats, BritishEnglish) {
  test::ScopedLocale locale("en_GB.UTF-8");
  if (!locale.available()) GTEST_SKIP() << "the en_GB.UTF-8 locale is not installed";
  EXPECT_EQ(UserFormats::timeFormat(), "%H:%M:%S");
  EXPECT_EQ(UserFormats::shortDateFormat(), "%d/%m/%y");
  expectEnglishMonths();
}

}  // namespace
}  // namespace tw
