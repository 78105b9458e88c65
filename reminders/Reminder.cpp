#include "reminders/Reminder.h"

#include <cmath>

namespace tw {
namespace {

std::string seconds(double instant) {
  return std::to_string(static_cast<long long>(std::floor(instant)));
}

}  // namespace

std::string Reminder::occurrenceKey() const {
  // The key and UID are written with their lengths, so that no text of theirs can run into the
  // next field.
  return std::to_string(calendarKey.size()) + ":" + calendarKey + " " + std::to_string(uid.size()) +
         ":" + uid + " " + seconds(occurrenceStart);
}

std::string Reminder::key() const {
  return occurrenceKey() + " " + seconds(fireTime);
}

}  // namespace tw
