// ReaderTestSupport: a fixed time zone and small helpers for the reader and component tests.
#pragma once

#include <time.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "base/TimeZone.h"
#include "calendar/Event.h"
#include "calendar/Todo.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

// Sets TZ for the lifetime of the guard and makes the default zone follow it.
class ZoneGuard {
 public:
  explicit ZoneGuard(const std::string& zone) : env_(std::make_unique<ScopedEnv>("TZ", zone)) {
    tzset();
    TimeZone::resetDefault();
  }
  ~ZoneGuard() {
    env_.reset();
    tzset();
    TimeZone::resetDefault();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  std::unique_ptr<ScopedEnv> env_;
};

// A component of the given kind that has read the lines.
template <typename Component = Event>
std::shared_ptr<Component> componentFrom(std::initializer_list<std::string> lines) {
  auto component = std::make_shared<Component>();
  for (const std::string& line : lines) component->addProperty(line);
  return component;
}

// The date's ISO text, or "none".
inline std::string isoOrNone(const std::optional<CalendarDate>& date) {
  return date ? date->iso8601() : "none";
}

}  // namespace tw::test
