// The alarms of one reading written alike are one shared object; an alarm whose reading logs is
// read, and logs, for each file as it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/DefaultsStore.h"
#include "base/LogCapture.h"
#include "calendar/Alarm.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

TEST(SharedAlarms, AlarmsWrittenAlikeAreOneObjectAndOneThatLogsLogsForEachFile) {
  test::TempDir store;
  auto file = [&](const std::string& name, const std::string& uid, const std::string& alarm) {
    store.write("work/" + name, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid +
                                    "\r\nSUMMARY:" + uid +
                                    "\r\nDTSTART:20260105T090000Z\r\nBEGIN:VALARM\r\n" + alarm +
                                    "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  };
  const std::string fifteen = "ACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nSUMMARY:Soon\r\n";
  const std::string broken = "ACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nRRULE:FREQ=WEEKLY;BYDAY=XX\r\n";
  for (int i = 0; i < 40; ++i)
    file("a" + std::to_string(i) + ".ics", "a" + std::to_string(i), fifteen);
  file("b.ics", "b", "ACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nSUMMARY:Soon\r\n");
  for (int i = 0; i < 3; ++i)
    file("c" + std::to_string(i) + ".ics", "c" + std::to_string(i), broken);

  LogCapture log;
  DefaultsStore defaults;
  CalendarStore parser(test::locationOf(StoreLocation::Layout::Vdir, store.path()), &defaults);
  parser.setReadThreads(4);
  parser.readPropertyList();
  ASSERT_EQ(parser.calendarsByOrder().size(), 1u);
  std::map<std::string, const Alarm*> alarmOf;
  for (const auto& component : parser.calendarsByOrder()[0]->objects()) {
    ASSERT_EQ(component->alarms().size(), 1u) << component->summary();
    alarmOf[component->summary()] = component->alarms()[0].get();
  }
  for (int i = 1; i < 40; ++i) EXPECT_EQ(alarmOf["a" + std::to_string(i)], alarmOf["a0"]);
  EXPECT_NE(alarmOf["b"], alarmOf["a0"]);
  EXPECT_EQ(alarmOf["a0"]->offset(), std::optional<double>(-900));
  EXPECT_EQ(alarmOf["b"]->offset(), std::optional<double>(-600));
  EXPECT_EQ(alarmOf["a0"]->summary(), "Soon");
  // Read for each file, so each file says what is wrong with it.
  EXPECT_NE(alarmOf["c0"], alarmOf["c1"]);
  EXPECT_EQ(alarmOf["c2"]->offset(), std::optional<double>(-300));
  const auto& lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("Got: 'XX'") != std::string::npos;
                          }),
            3);
}

}  // namespace
}  // namespace tw
