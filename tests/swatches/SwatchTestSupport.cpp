/*
 * Builds the calendar objects that swatch tests put in their data source, and imitates a view's
 * frame change on the test host.
 */
#include <gtest/gtest.h>

#include "tests/swatches/SwatchTestSupport.h"

#include "platform/NotificationCenter.h"
#include "platform/View.h"

namespace tw::test {

void TestSwatchHost::resize(Rect newBounds) {
  bounds = newBounds;
  // Posted after the assignment so that observers read the new bounds. The sender is the pointer
  // that swatchHostNotificationSender returns.
  NotificationCenter::Global().post(kViewFrameDidChangeNotification, this);
}

std::shared_ptr<iCalTodo> todoFrom(std::initializer_list<std::string> lines) {
  auto todo = std::make_shared<iCalTodo>();
  for (const std::string& line : lines) todo->addProperty(line);
  return todo;
}

std::shared_ptr<DataEvent> occurrenceAt(const std::string& summary, double start,
                                        std::shared_ptr<CalendarColours> colours) {
  auto event = std::make_shared<iCalEvent>(std::move(colours));
  event->setSummary(summary);
  // Derived from the summary, so "party" gives "uid-party" and equal summaries share a uid.
  event->setUid("uid-" + summary);
  TimeZone zone = TimeZone::defaultZone();
  auto occurrence = std::make_shared<DataEvent>(event, CalendarDate(start, zone),
                                                CalendarDate(start + 3600, zone));
  occurrence->setSummary(summary);
  return occurrence;
}

}  // namespace tw::test
