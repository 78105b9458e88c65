/*
 * Builds the desktop notifications for planned reminders, either one for a single reminder or one
 * summary for a batch. Both forms take their time wording from timeText and relativeText, so a
 * reminder reads the same alone or in a list. Nothing is kept between calls: the relative wording
 * holds for the now the caller passes in.
 */
#include "reminders/ReminderNotice.h"

#include <algorithm>
#include <cmath>

#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "base/TimeZone.h"
#include "calendar/Occurrence.h"

namespace tw {
namespace {

constexpr std::string_view kTable = "Localised";

std::string text(std::string_view key) {
  return localizedString(key, kTable);
}

std::string title(const Reminder& reminder) {
  return reminder.summary.empty() ? text("reminder no title") : reminder.summary;
}

}  // namespace

// The stored times are plain instants, so they are read as UTC and moved to the local zone before
// formatting. An all-day reminder shows the day of its start only, and its end is not used.
std::string ReminderNotice::timeText(const Reminder& reminder) {
  const CalendarDate start =
      Occurrence::convertToLocalTimeZone(CalendarDate(reminder.occurrenceStart, TimeZone::utc()));
  if (reminder.allDay)
    return formatString(text("reminder all day"), {Occurrence::asDayMonthString(start)});
  const CalendarDate end =
      Occurrence::convertToLocalTimeZone(CalendarDate(reminder.occurrenceEnd, TimeZone::utc()));
  // An occurrence without an event serves only to format the range.
  return Occurrence(nullptr, start, end).makeDateTimeText();
}

std::string ReminderNotice::relativeText(const Reminder& reminder, double now) {
  const double toStart = std::round(reminder.occurrenceStart - now);
  std::string relative;
  // Under a minute on either side of the start counts as now: 59 seconds away does, 59.6 rounds to
  // 60 and does not.
  if (std::fabs(toStart) < 60 && !reminder.allDay)
    relative = text("reminder now");
  else
    relative = Occurrence::relativeString(toStart, reminder.occurrenceEnd - now, false);
  if (reminder.todo) return formatString(text("reminder due"), {relative});
  return relative;
}

DesktopNotification ReminderNotice::single(const Reminder& reminder, double now) {
  DesktopNotification notification;
  notification.summary = title(reminder);
  std::string body =
      DesktopNotifier::escapeMarkup(timeText(reminder) + " (" + relativeText(reminder, now) + ")");
  // Each text is escaped by itself and the line breaks are added outside the escaping.
  if (!reminder.location.empty()) body += "\n" + DesktopNotifier::escapeMarkup(reminder.location);
  if (!reminder.calendarName.empty())
    body += "\n" + DesktopNotifier::escapeMarkup(reminder.calendarName);
  notification.body = std::move(body);
  notification.urgency = reminder.atStart ? DesktopNotification::Urgency::Critical
                                          : DesktopNotification::Urgency::Normal;
  notification.actions = {{kOpenAction, text("reminder open")},
                          {kSnoozeAction, text("reminder snooze")}};
  return notification;
}

// Urgency and actions stay at the notification's defaults here.
DesktopNotification ReminderNotice::several(const std::vector<Reminder>& reminders, double now) {
  DesktopNotification notification;
  notification.summary =
      formatString(text("reminders at once"), {static_cast<long long>(reminders.size())});
  std::string body;
  // With 12 reminders, 10 are listed and the last line counts 2; with exactly 10 there is no last
  // line.
  const std::size_t listed = std::min(reminders.size(), kMostListed);
  for (std::size_t i = 0; i < listed; ++i) {
    const Reminder& reminder = reminders[i];
    if (!body.empty()) body += "\n";
    body += DesktopNotifier::escapeMarkup(timeText(reminder) + " (" + relativeText(reminder, now) +
                                          ") " + title(reminder));
  }
  if (reminders.size() > listed)
    body +=
        "\n" + DesktopNotifier::escapeMarkup(formatString(
                   text("reminders more"), {static_cast<long long>(reminders.size() - listed)}));
  notification.body = std::move(body);
  return notification;
}

}  // namespace tw
