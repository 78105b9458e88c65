// ReminderNotice: the texts of a reminder's notification.
#pragma once

#include <string>
#include <vector>

#include "reminders/Reminder.h"
#include "services/DesktopNotifier.h"

namespace tw {

struct ReminderNotice {
  // The action keys of a reminder's notification.
  static constexpr const char* kOpenAction = "open";
  static constexpr const char* kSnoozeAction = "snooze";

  // The title (summary) and, one to a line, the time with the relative text ("9:30 - 5 March
  // (in 10 mins)"), the location when there is one and the calendar's name; the body is escaped
  // for the service's markup, since the texts come from other people's invitations too. Urgency
  // normal, critical for an alarm at the start itself; actions Open and Snooze.
  static DesktopNotification single(const Reminder& reminder, double now);
  // The most reminders the notification of several lists one by one.
  static constexpr std::size_t kMostListed = 10;
  // One notification for several reminders: "6 reminders", one line each (time and title), the
  // ones beyond kMostListed counted on a last line.
  static DesktopNotification several(const std::vector<Reminder>& reminders, double now);

  // The occurrence's time as the notification shows it ("9:30 - 5 March", "5 March, all day").
  static std::string timeText(const Reminder& reminder);
  // "in 10 mins", "now", "started 5 mins ago"; "due ..." for a todo.
  static std::string relativeText(const Reminder& reminder, double now);
};

}  // namespace tw
