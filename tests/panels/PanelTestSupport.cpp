/*
 * Builds what panel tests feed in: to-dos from content lines, one-hour occurrences at a given
 * instant, and a host frame change announced through the global notification centre.
 */
#include <gtest/gtest.h>

#include "tests/panels/PanelTestSupport.h"

#include "base/NotificationCenter.h"
#include "ui/View.h"

namespace tw::test {

void TestPanelHost::resize(Rect newBounds) {
  // The bounds change before the post, so an observer that asks the host for them sees the new
  // size.
  bounds = newBounds;
  NotificationCenter::Global().post(kViewFrameDidChangeNotification, this);
}

std::shared_ptr<Todo> todoFrom(std::initializer_list<std::string> lines) {
  auto todo = std::make_shared<Todo>();
  for (const std::string& line : lines) todo->addProperty(line);
  return todo;
}

std::shared_ptr<Occurrence> occurrenceAt(const std::string& summary, double start,
                                         std::shared_ptr<CalendarColours> colours) {
  auto event = std::make_shared<Event>(std::move(colours));
  event->setSummary(summary);
  // "sooner" gets the uid "uid-sooner"; occurrences with equal summaries therefore share a uid.
  event->setUid("uid-" + summary);
  TimeZone zone = TimeZone::defaultZone();
  auto occurrence = std::make_shared<Occurrence>(event, CalendarDate(start, zone),
                                                 CalendarDate(start + 3600, zone));
  occurrence->setSummary(summary);
  return occurrence;
}

}  // namespace tw::test
