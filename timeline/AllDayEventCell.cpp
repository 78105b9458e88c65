#include "timeline/AllDayEventCell.h"

#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

constexpr std::string_view kLocalised = "Localised";
constexpr double kOneDay = 86400;

std::string localised(std::string_view key) {
  return localizedString(key, kLocalised);
}

}  // namespace

AllDayEventCell::AllDayEventCell(std::shared_ptr<Occurrence> dataEvent, TimelineView& view)
    : EventCell(std::move(dataEvent), view) {
  setTheTexts();
}

double AllDayEventCell::duration() const {
  double d = EventCell::duration();
  return d < 1.0 ? kOneDay : d;
}

std::string AllDayEventCell::relativeTimeString() const {
  if (dayNumber(getStart()) == today() + 1) return localised("Tomorrow");
  return dayIntervalToString();
}

std::string AllDayEventCell::dayIntervalToString() const {
  const int now = today();
  const int sd = dayNumber(getStart());
  const int ed = dayNumber(getEnd());
  int reference;
  if (sd > now) {
    reference = sd;
  } else if (ed >= now) {
    return localizedString("Now");
  } else {
    reference = ed;
  }
  const long long n = reference > now ? reference - now : now - reference;
  std::string count;
  if (n >= 8) {
    const long long weeks = n / 7, days = n - 7 * weeks;
    std::string weekWord = localised(n >= 14 ? "weeks" : "week");
    if (days == 0)
      count = formatString("%u %@", {weeks, weekWord});
    else
      count = formatString("%u %@ %u %@",
                           {weeks, weekWord, days, localised(days == 1 ? "day" : "days")});
  } else {
    count = formatString("%u %@", {n, localised(n == 1 ? "day" : "days")});
  }
  return formatString(localised(reference < now ? "since ended1" : "away1"), {count});
}

EventCell::DateLine AllDayEventCell::dateLine(float width) const {
  std::string start, end;
  if (duration() < kOneDay + 1) {
    for (int level = 0; level <= 3; ++level) {
      start = shortenedDate(getStart(), level);
      if (textWidth(start) <= width) break;
    }
  } else {
    const float gap = textWidth("  -  ");
    bool fits = false;
    for (int level = 0; level <= 3; ++level) {
      end = shortenedDate(getEnd(), level);
      start = shortenedDate(getStart(), level);
      fits = textWidth(end) + textWidth(start) + gap <= width;
      if (fits) break;
    }
    if (!fits) end.clear();
  }
  if (myView().goingLeft()) return {start, end};
  return {end, start};
}

}  // namespace tw
