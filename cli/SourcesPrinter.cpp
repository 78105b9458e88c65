/*
 * Writes the reports on calendar sources as a JSON array or as indented text, in the order given.
 * In both forms the path of a subscription goes through redactedAddress before it is printed. The
 * text form closes with the default places, whatever the reports hold; the JSON form leaves them
 * out.
 */
#include "cli/SourcesPrinter.h"

#include <ctime>

#include "calendar/StoreLocation.h"
#include "cli/JsonText.h"

namespace tw {

std::string SourcesPrinter::timeText(double seconds) {
  // Zero or less stands for no recorded reading, so the start of 1970 is not printed as a date.
  if (seconds <= 0) return "never";
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  // The pattern takes 16 characters with a four-digit year, which leaves room for the terminating
  // zero.
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
  return buffer;
}

std::string SourcesPrinter::print(const std::vector<SourceReport>& reports, bool json) {
  if (json) {
    JsonText::Value array = JsonText::Value::array();
    for (const SourceReport& report : reports) {
      JsonText::Value item = JsonText::Value::object();
      item["kind"] = CalendarSource::kindName(report.source.kind);
      // A subscription's address is shown without its secret part, here as everywhere.
      item["place"] = report.source.kind == CalendarSource::Kind::Subscription
                          ? CalendarSource::redactedAddress(report.source.path)
                          : report.source.path;
      item["name"] = report.source.name;
      item["state"] = SourceReport::stateName(report.state);
      item["detail"] = report.detail;
      // Null marks a source without a recorded reading, where the text form leaves the time out.
      item["readAt"] =
          report.readAt > 0 ? JsonText::Value(report.readAt) : JsonText::Value(nullptr);
      item["calendars"] = report.calendars;
      array.push_back(std::move(item));
    }
    return JsonText::dump(array, 2) + "\n";
  }
  std::string out;
  for (const SourceReport& report : reports) {
    out += CalendarSource::kindName(report.source.kind);
    out += "  " + report.source.displayName();
    // The path is added in brackets only for a source that has a name and is not of the Desktop
    // kind.
    if (!report.source.name.empty() && report.source.kind != CalendarSource::Kind::Desktop)
      out += " (" +
             (report.source.kind == CalendarSource::Kind::Subscription
                  ? CalendarSource::redactedAddress(report.source.path)
                  : CalendarSource::homeRelative(report.source.path)) +
             ")";
    out += "\n  ";
    switch (report.state) {
      case SourceReport::State::Read:
        out += "read";
        break;
      case SourceReport::State::Cached:
        out += "cached copy shown: the address could not be reached (" + report.detail + ")";
        break;
      case SourceReport::State::Waiting:
        out += "waiting: " + report.detail;
        break;
      case SourceReport::State::Failed:
        out += "failed: " + report.detail;
        break;
    }
    // The other three states have worked the detail into their wording above, so only a read
    // source gets it here, and only when there is one.
    if (report.state == SourceReport::State::Read && !report.detail.empty())
      out += " (" + report.detail + ")";
    // This does not depend on the state: a cached or failed subscription with an earlier reading
    // also ends in ", fetched 2027-01-02 23:10".
    if (report.readAt > 0)
      out += std::string(report.source.kind == CalendarSource::Kind::Subscription ? ", fetched "
                                                                                  : ", read ") +
             timeText(report.readAt);
    out += "\n";
    for (const std::string& calendar : report.calendars) out += "  - " + calendar + "\n";
  }
  // Printed even when there are no reports, where it follows an empty line.
  out += "\nWith nothing configured, Tidewell looks in:\n";
  for (const std::string& place : StoreLocation::defaultPlaces()) out += "  " + place + "\n";
  return out;
}

}  // namespace tw
