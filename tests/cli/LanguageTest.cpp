// The command line in German: the relative texts, date words and birthday titles come from the
// German string tables when the locale asks for them.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

bool germanLocaleInstalled() {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  std::setlocale(LC_ALL, saved.c_str());
  return ok;
}

TEST(LanguageTest, TheAgendaSpeaksTheLocalesLanguage) {
  if (!germanLocaleInstalled()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  test::TempDir home;
  const std::string store = test::fixture("cli/vdir"), contacts = test::fixture("cli/contacts");
  const test::Environment german = {{"LC_ALL", "de_DE.UTF-8"}};
  auto list = test::runTidewell(
      {"list", "--store", store, "--contacts", contacts, "--now", "2030-03-14T09:00:00"},
      home.path(), german);
  EXPECT_EQ(list.status, 0) << list.err;
  // The day and month in German's own pattern ("16. März"); an all-day row counts days, as its
  // cell does.
  for (const char* text : {"in 30 Min.", "in 2 Tagen             16. März          Party",
                           "9:30 - 14. März", "Geburtstag von Ann Lee, 40 Jahre alt"})
    EXPECT_NE(list.out.find(text), std::string::npos) << text << " not in\n" << list.out;

  auto special = test::runTidewell({"special", "--store", store, "--now", "2030-03-14T09:00:00"},
                                   home.path(), german);
  EXPECT_NE(special.out.find("in 2 Wochen 5 Tagen"), std::string::npos) << special.out;

  // The same run in English keeps the English words.
  auto english = test::runTidewell(
      {"list", "--store", store, "--contacts", contacts, "--now", "2030-03-14T09:00:00"},
      home.path(), {{"LC_ALL", "en_GB.UTF-8"}});
  EXPECT_NE(english.out.find("Ann Lee's Birthday"), std::string::npos) << english.out;
  EXPECT_EQ(english.out.find("Stunden"), std::string::npos) << english.out;
}

}  // namespace
}  // namespace tw
