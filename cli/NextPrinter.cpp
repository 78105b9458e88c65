#include "cli/NextPrinter.h"

#include "calendar/Occurrence.h"
#include "cli/AgendaPrinter.h"
#include "cli/JsonText.h"

namespace tw {

namespace {

bool running(const Occurrence& event, double now) {
  return event.getStart().instant() <= now && now < event.getEnd().instant();
}

std::string shortText(const NextPrinter::Row& row) {
  return row.timeLeft.empty() ? row.title : row.title + " (" + row.timeLeft + ")";
}

// Status bars read one line per update and give some characters of it a meaning of their own,
// and titles come from other people's invitations: the text form is kept to one line and
// polybar's "%{" formatting tags (which can run commands on a click) are broken up; Waybar's
// texts are Pango markup, so "&", "<" and ">" are written as entities there.
std::string plainLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      out += ' ';
    } else {
      out += c;
      if (c == '%' && i + 1 < text.size() && text[i + 1] == '{') out += ' ';
    }
  }
  return out;
}

std::string markup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::optional<std::size_t> NextPrinter::choose(const std::vector<Row>& rows, double now,
                                               bool leaveOutAllDay) {
  std::optional<std::size_t> upcoming, allDay;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Occurrence* event = rows[i].event.get();
    if (!event || (leaveOutAllDay && event->isAllDay())) continue;
    if (running(*event, now)) {
      if (!event->isAllDay()) return i;
      if (!allDay) allDay = i;
    } else if (event->getStart().instant() > now && !upcoming) {
      upcoming = i;
    }
  }
  return upcoming ? upcoming : allDay;
}

std::string NextPrinter::line(const std::vector<Row>& rows, double now, const std::string& format,
                              bool leaveOutAllDay) {
  std::optional<std::size_t> chosen = choose(rows, now, leaveOutAllDay);
  if (format == "json")
    return JsonText::dump(chosen ? AgendaPrinter::rowObject(rows[*chosen]) : JsonText::Value()) +
           "\n";
  if (format != "waybar")
    return (chosen ? plainLine(shortText(rows[*chosen])) : std::string()) + "\n";

  std::string tooltip;
  std::size_t listed = 0;
  for (const auto& row : rows) {
    if (listed == kTooltipRows) break;
    if (!row.event || row.event->getEnd().instant() <= now) continue;
    if (leaveOutAllDay && row.event->isAllDay()) continue;
    if (listed++) tooltip += "\n";
    tooltip += row.timeLeft + "  " + row.date + "  " + row.title;
  }
  std::string cssClass = "later";
  if (chosen) {
    const Occurrence& event = *rows[*chosen].event;
    if (running(event, now))
      cssClass = "now";
    else if (event.getStart().instant() - now <= kSoon)
      cssClass = "soon";
  }
  JsonText::Value object = JsonText::Value::object();
  object["text"] = chosen ? markup(shortText(rows[*chosen])) : std::string();
  object["tooltip"] = markup(tooltip);
  object["class"] = cssClass;
  return JsonText::dump(object) + "\n";
}

}  // namespace tw
