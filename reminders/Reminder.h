// Reminder: one alarm of one occurrence, at the instant it fires, with what its notification says.
#pragma once

#include <string>

namespace tw {

struct Reminder {
  std::string calendarKey;
  std::string calendarName;
  std::string uid;  // the event's or todo's UID ("" when it has none)
  std::string summary;
  std::string location;
  double occurrenceStart = 0;  // the occurrence's start (a todo's due), seconds since 1970
  double occurrenceEnd = 0;    // its end (a todo's due again)
  double fireTime = 0;         // when the alarm fires, seconds since 1970
  bool allDay = false;
  bool todo = false;
  bool recurring = false;  // the occurrence is one of a series
  // The alarm is at the start itself (not before it): the notification is critical.
  bool atStart = false;
  // The calendar's default reminder, not an alarm of the file.
  bool byDefault = false;

  // What the fired record keeps of it: calendar, UID, occurrence start and trigger. Another
  // occurrence, another calendar or a moved trigger is another key.
  std::string key() const;
  // The occurrence alone (calendar, UID, start): at most one notification each at a time.
  std::string occurrenceKey() const;
};

}  // namespace tw
