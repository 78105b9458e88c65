// The desktop program's reminders end to end: an event with a ten-minute alarm in a vdir store
// shows one notification at the alarm's time through the session's notification service, and a
// restart does not show it again.
#include <gtest/gtest.h>

#include "tests/support/NotificationServiceMock.h"
#include "tests/support/ProgramSessionFixture.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

class ReminderWindowTest : public ProgramSessionFixture {};

TEST_F(ReminderWindowTest, ATenMinuteAlarmShowsOnceThroughRestarts) {
  NotificationServiceMock service(session.busAddress(), temp.file("notifications.log"));
  ASSERT_TRUE(service.ok()) << service.error();
  temp.write("store/work/talk.ics",
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:talk\r\nSUMMARY:Quarterly "
             "talk\r\nDTSTART:20300314T100000Z\r\nDTEND:20300314T110000Z\r\nBEGIN:VALARM\r\n"
             "ACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // Fifteen seconds before the alarm: room for a slow start (a sanitizer build on a busy
  // machine), which would otherwise catch the alarm up late and read "in 9 mins".
  const std::vector<std::string> arguments = {"--store", temp.file("store"),    "--layout", "vdir",
                                              "--now",   "2030-03-14T09:49:45Z"};
  tidewell.start(arguments);
  ASSERT_TRUE(waitUntil([&] { return service.calls().size() == 1; }, 40)) << tidewell.output();
  EXPECT_EQ(service.calls()[0].summary, "Quarterly talk");
  EXPECT_NE(service.calls()[0].body.find("(in 10 mins)"), std::string::npos)
      << service.calls()[0].body;
  // Still once a few seconds on, and after a restart that passes the alarm's time again.
  EXPECT_EQ(tidewell.stop(), 0);
  tidewell.start(arguments);
  ASSERT_NE(tidewell.waitForWindow(probe), 0u);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  EXPECT_EQ(service.calls().size(), 1u) << tidewell.output();
}

}  // namespace
}  // namespace tw::test
