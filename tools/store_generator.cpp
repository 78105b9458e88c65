// store_generator: writes a deterministic synthetic calendar store, the same calendars both in the
// folder layout and in the vdir layout (one event per file), for benchmarks and soak tests.
//
//   store_generator --out DIR [--preset small|large|huge] [--seed N] [--calendars N]
//                   [--events N] [--recurring SHARE] [--years-back N] [--all-day SHARE]
//                   [--overrides SHARE] [--exclusions SHARE] [--reference YYYY-MM-DD]
//
// DIR/folder is a folder-layout store (Calendars/<id>.calendar/Info.plist and Events/*.ics),
// DIR/vdir a vdir store (<id>/displayname, <id>/color, <id>/*.ics). Series start up to
// --years-back years before the reference date; one-off events lie within a year around it.
// The recurrence rules stay within what every common reader reads the same way: a weekly rule's
// DTSTART is one of its BYDAY days, monthly month days are at most 28, no BYSETPOS.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// SplitMix64: the same sequence for the same seed on every platform and library.
class Random {
 public:
  // The seed becomes the state as it is, so equal seeds replay the same draws; every draw advances
  // this one state.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Takes the remainder of a full draw, giving 0..n-1. For n of zero or less it returns 0 without
  // drawing, so the state stays put.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: between(2, 4) is 2 + below(3), so 2, 3 or 4.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // Keeps the top 53 bits and scales them by 2^-53, which gives a double from 0 up to but not
  // including 1. A share of 0 therefore never hits and a share of 1 always does, and one draw is
  // spent either way.
  bool chance(double share) { return (next() >> 11) * (1.0 / 9007199254740992.0) < share; }

 private:
  std::uint64_t state_;
};

// The defaults for events and calendars equal the small preset. The recurring, allDay, overrides
// and exclusions fields are shares compared with a draw from 0 to 1.
struct Options {
  std::string out;
  std::uint64_t seed = 42;
  int calendars = 4;
  int events = 500;
  double recurring = 0.4;
  int yearsBack = 10;
  double allDay = 0.15;
  double overrides = 0.05;
  double exclusions = 0.1;
  int refYear = 2026, refMonth = 1, refDay = 5;
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
  // January and February count as the end of the previous year, so the leap day is the last day of
  // a counted year and needs no special case. For 2026-01-05 this gives y 2025, era 5, yoe 25, doy
  // 310 and doe 9441, and the result is 5 * 146097 + 9441 - 719468 = 20458.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  // Negative days are shifted before the division, because C++ truncates toward zero and the era
  // has to round down.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: day 20458 gives yoe 25, era 5 and month 1, so 2025 goes up to
  // 2026.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int weekdayOfDays(long long days) {
  // Day 0 was a Thursday, which is index 4, the same as 11 modulo 7. The remainder of a negative
  // day is at least -6, so adding 11 keeps the sum positive. Day 20458 leaves 4, and 15 modulo 7
  // is 1, Monday.
  return static_cast<int>(((days % 7) + 11) % 7);
}  // 0 Sunday

const char* kDayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
// The users of this table and the next two write the sizes as literals (4 zones, 6 colours, 18
// words), so those have to change along with the entries. A new named zone also needs its block in
// timezoneBlock.
const char* kZones[] = {"Europe/Paris", "America/New_York", "UTC", ""};  // "" is floating time
const char* kColours[] = {"#1BADF8", "#63DA38", "#FF2968", "#FF9500", "#CC73E1", "#A2845E"};
const char* kWords[] = {"planning", "review",  "sync",    "design",   "budget", "hiring",
                        "release",  "roadmap", "support", "training", "launch", "retro",
                        "customer", "vendor",  "audit",   "offsite",  "demo",   "kickoff"};

std::string two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string dateText(long long days) {
  int y, m, d;
  civilFromDays(days, y, m, d);
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", y, m, d);
  return b;
}

// Expects a minute within the day, as nothing carries over into the next date. Day 20458 with
// minute 435 gives 20260105T071500.
std::string dateTimeText(long long days, int minuteOfDay) {
  return dateText(days) + "T" + two(minuteOfDay / 60) + two(minuteOfDay % 60) + "00";
}

// A content line folded at 75 octets, as iCalendar writers do.
std::string folded(const std::string& line) {
  std::string out;
  std::size_t pos = 0;
  std::size_t width = 75;
  while (line.size() - pos > width) {
    out += line.substr(pos, width) + "\r\n ";
    pos += width;
    // Continuation lines begin with a space that counts toward the 75 octets, leaving 74 for
    // content. A line of 200 octets is split into 75, 74 and 51. The cut is made by bytes, which
    // suits the ASCII text built here.
    width = 74;
  }
  return out + line.substr(pos) + "\r\n";
}

// A date or date-time property with its zone parameter.
std::string dateProperty(const std::string& name, long long days, int minuteOfDay, bool allDay,
                         const std::string& zone) {
  // The all-day test comes first because a DATE value carries neither a zone nor a Z suffix.
  if (allDay) return name + ";VALUE=DATE:" + dateText(days) + "\r\n";
  std::string value = dateTimeText(days, minuteOfDay);
  if (zone == "UTC") return name + ":" + value + "Z\r\n";
  if (zone.empty()) return name + ":" + value + "\r\n";
  // A TZID refers to a VTIMEZONE in the same calendar object, which makeEvent adds through
  // timezoneBlock for the same zone.
  return name + ";TZID=" + zone + ":" + value + "\r\n";
}

std::string timezoneBlock(const std::string& zone) {
  if (zone == "Europe/Paris")
    return "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
           "TZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
           "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
           "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
           "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  if (zone == "America/New_York")
    return "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\n"
           "TZOFFSETTO:-0400\r\nTZNAME:EDT\r\nDTSTART:20070311T020000\r\n"
           "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
           "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:20071104T020000\r\n"
           "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  // UTC and floating times need no definition, so they add nothing to the calendar.
  return {};
}

struct Generated {
  std::string uid;
  std::string text;  // a whole VCALENDAR
};

// Builds one complete calendar object with a master event and, for some series, one moved
// occurrence. All choices come from the shared generator, so adding, removing or reordering a draw
// changes the values of this event and of the events after it.
Generated makeEvent(Random& rnd, const Options& o, int calendarIndex, int eventIndex) {
  const long long reference = daysFromCivil(o.refYear, o.refMonth, o.refDay);
  const bool recurring = rnd.chance(o.recurring);
  const bool allDay = rnd.chance(o.allDay);
  const std::string zone = kZones[rnd.below(4)];
  char uidBuffer[64];
  // The event index is cut to 16 bits and so repeats after 65536 events; the 80 random bits around
  // it tell such events apart. The uid also serves as the file name.
  std::snprintf(uidBuffer, sizeof uidBuffer, "%08llX-%04X-%04X-%012llX",
                static_cast<unsigned long long>(rnd.next() & 0xFFFFFFFFull), calendarIndex,
                eventIndex & 0xFFFF,
                static_cast<unsigned long long>(rnd.next() & 0xFFFFFFFFFFFFull));
  std::string uid = uidBuffer;

  // A series starts at least one day before the reference date, while a one-off event falls up to
  // 180 days to either side of it.
  long long startDay = recurring ? reference - rnd.between(1, o.yearsBack * 365)
                                 : reference + rnd.between(-180, 180);
  int startMinute = rnd.between(7 * 4, 19 * 4) * 15;  // 07:00 .. 19:00 in quarter hours
  int durationMinutes = (rnd.between(1, 8)) * 15;
  int allDayLength = rnd.chance(0.2) ? rnd.between(2, 4) : 1;

  std::string rule;
  std::vector<long long> occurrenceDays;  // a few known occurrences, for exclusions/overrides
  if (recurring) {
    // Two of the six kinds lead to the weekly rule, making it twice as likely as each of the
    // others.
    int kind = rnd.below(6);
    if (kind == 0) {
      int interval = rnd.chance(0.7) ? 1 : rnd.between(2, 3);
      rule = "FREQ=DAILY";
      if (interval > 1) rule += ";INTERVAL=" + std::to_string(interval);
      for (int k = 1; k <= 20; ++k) occurrenceDays.push_back(startDay + k * interval);
    } else if (kind <= 2) {
      int count = rnd.between(1, 3);
      // The start's own weekday goes in first, which keeps DTSTART among the BYDAY days. The loop
      // then redraws duplicates until the list is full; with at most three of seven days wanted, a
      // free one is always left.
      int first = weekdayOfDays(startDay);
      std::vector<int> days = {first};
      while (static_cast<int>(days.size()) < count) {
        int d = rnd.below(7);
        bool seen = false;
        for (int x : days) seen |= x == d;
        if (!seen) days.push_back(d);
      }
      rule = "FREQ=WEEKLY;BYDAY=";
      for (std::size_t i = 0; i < days.size(); ++i)
        rule += (i ? "," : "") + std::string(kDayCodes[days[i]]);
      // Steps of whole weeks stay on the start's weekday, which is in BYDAY whatever other days
      // were drawn.
      for (int k = 1; k <= 20; ++k) occurrenceDays.push_back(startDay + 7 * k);
    } else if (kind == 3) {
      int y, m, d;
      civilFromDays(startDay, y, m, d);
      // Moves the start itself, so that DTSTART agrees with the rule: a start on the 31st goes
      // back three days to the 28th, a day that every month has. The monthly and yearly kinds
      // leave occurrenceDays empty and so get no exclusion or override.
      if (d > 28) {
        startDay -= d - 28;
        d = 28;
      }
      rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(d);
    } else if (kind == 4) {
      int y, m, d;
      civilFromDays(startDay, y, m, d);
      // Days 1 to 7 hold the first of their weekday, 8 to 14 the second, and so on. Days 29 to 31
      // would be a fifth, which many months lack; going back a week makes it the fourth and keeps
      // the weekday.
      int ordinal = (d - 1) / 7 + 1;
      if (ordinal > 4) {
        startDay -= 7;
        ordinal = 4;
      }
      rule = "FREQ=MONTHLY;BYDAY=" + std::to_string(ordinal) + kDayCodes[weekdayOfDays(startDay)];
    } else {
      int y, m, d;
      civilFromDays(startDay, y, m, d);
      if (m == 2 && d == 29) startDay -= 1;
      // Read again because the step from 29 to 28 February changes the day that goes into the
      // rule.
      civilFromDays(startDay, y, m, d);
      rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(m) + ";BYMONTHDAY=" + std::to_string(d);
    }
    if (rnd.chance(0.15)) rule += ";COUNT=" + std::to_string(rnd.between(5, 400));
  }

  std::string summary = std::string(kWords[rnd.below(18)]) + " " + kWords[rnd.below(18)] + " " +
                        std::to_string(eventIndex);
  // Capitalises by ASCII arithmetic, which requires each entry of kWords to start with a
  // lower-case letter.
  summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  std::string description = "DESCRIPTION:";
  int words = rnd.between(60, 160);
  for (int i = 0; i < words; ++i) description += std::string(i ? " " : "") + kWords[rnd.below(18)];
  // The doubled backslashes leave \n and \, in the file, the iCalendar escapes for a line break
  // and a comma in text.
  description += "\\nAgenda: notes\\, actions and follow-ups.";

  // Leaves the VEVENT open, so the caller can append further properties and must write END:VEVENT
  // itself. It captures startMinute by reference and thus uses the value current at each call. A
  // null recurrenceId marks the master event.
  auto eventBody = [&](long long day, const std::string& title, const std::string* recurrenceId) {
    std::string e = "BEGIN:VEVENT\r\n";
    e += "UID:" + uid + "\r\n";
    e += "DTSTAMP:20251201T120000Z\r\nCREATED:20251201T120000Z\r\nSEQUENCE:0\r\n";
    e += folded("SUMMARY:" + title);
    if (recurrenceId) e += *recurrenceId;
    e += dateProperty("DTSTART", day, startMinute, allDay, zone);
    // DTEND is exclusive, so a one-day event on 5 January ends on 6 January. Timed events use
    // DURATION or DTEND about equally often, and the latest start of 19:00 plus two hours still
    // ends on the same day.
    if (allDay)
      e += dateProperty("DTEND", day + allDayLength, 0, true, zone);
    else if (rnd.chance(0.5))
      e += "DURATION:PT" + std::to_string(durationMinutes) + "M\r\n";
    else
      e += dateProperty("DTEND", day, startMinute + durationMinutes, false, zone);
    return e;
  };

  std::string cal = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell//Store generator//EN\r\n";
  cal += timezoneBlock(zone);
  cal += eventBody(startDay, summary, nullptr);
  if (recurring) cal += "RRULE:" + rule + "\r\n";
  if (recurring && !occurrenceDays.empty() && rnd.chance(o.exclusions)) {
    long long ex = occurrenceDays[static_cast<std::size_t>(
        rnd.below(static_cast<int>(occurrenceDays.size())))];
    // Built with the start's minute, all-day flag and zone, since an exclusion has to match the
    // occurrence's start in value and type.
    cal += dateProperty("EXDATE", ex, startMinute, allDay, zone);
  }
  cal += "LOCATION:Room " + std::to_string(rnd.between(1, 40)) + "\r\n";
  cal += folded(description);
  cal += "ATTENDEE;CN=Alex Example;ROLE=REQ-PARTICIPANT:mailto:alex@example.org\r\n";
  if (rnd.chance(0.6))
    cal +=
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:"
        "VALARM\r\n";
  cal += "END:VEVENT\r\n";
  if (recurring && !occurrenceDays.empty() && rnd.chance(o.overrides) && !allDay) {
    long long moved = occurrenceDays[static_cast<std::size_t>(
        rnd.below(static_cast<int>(occurrenceDays.size())))];
    // Must be built before startMinute changes: RECURRENCE-ID names the occurrence by its original
    // start, while the body below carries the new one. A 09:00 occurrence keeps 09:00 here and
    // moves to 10:00.
    std::string rid = dateProperty("RECURRENCE-ID", moved, startMinute, false, zone);
    startMinute = std::min(startMinute + 60, 22 * 60);
    cal += eventBody(moved, summary + " (moved)", &rid);
    cal += "END:VEVENT\r\n";
  }
  cal += "END:VCALENDAR\r\n";
  return {uid, cal};
}

bool writeFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  return static_cast<bool>(out);
}

// The three values are inserted without XML escaping, so they must not contain characters such as
// & or <. The ids, titles and colours that main passes consist of letters, digits, spaces, hyphens
// and #.
std::string infoPlist(const std::string& key, const std::string& title, const std::string& colour) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "\t<key>Checked</key>\n\t<true/>\n"
         "\t<key>Color</key>\n\t<string>" +
         colour +
         "</string>\n"
         "\t<key>Key</key>\n\t<string>" +
         key +
         "</string>\n"
         "\t<key>Title</key>\n\t<string>" +
         title +
         "</string>\n"
         "\t<key>Type</key>\n\t<string>Local</string>\n"
         "</dict>\n</plist>\n";
}

int usage() {
  std::cerr << "usage: store_generator --out DIR [--preset small|large|huge] [--seed N] "
               "[--calendars N] [--events N] [--recurring SHARE] [--years-back N] "
               "[--all-day SHARE] [--overrides SHARE] [--exclusions SHARE] "
               "[--reference YYYY-MM-DD]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop index past the value it returns. A missing value reads as an empty string,
    // which the number options turn into 0 before any lower limit applies.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--out")
      o.out = value();
    else if (a == "--preset") {
      std::string p = value();
      // Options apply from left to right, so "--preset large --events 50" gives 8 calendars with
      // 50 events, while the reverse order ends with 10000 events.
      if (p == "small")
        o.events = 500, o.calendars = 4;
      else if (p == "large")
        o.events = 10000, o.calendars = 8;
      else if (p == "huge")
        o.events = 100000, o.calendars = 16;
      else
        return usage();
    } else if (a == "--seed")
      o.seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--calendars")
      o.calendars = std::max(1, std::atoi(value().c_str()));
    else if (a == "--events")
      o.events = std::max(0, std::atoi(value().c_str()));
    else if (a == "--recurring")
      o.recurring = std::atof(value().c_str());
    else if (a == "--years-back")
      o.yearsBack = std::max(1, std::atoi(value().c_str()));
    else if (a == "--all-day")
      o.allDay = std::atof(value().c_str());
    else if (a == "--overrides")
      o.overrides = std::atof(value().c_str());
    else if (a == "--exclusions")
      o.exclusions = std::atof(value().c_str());
    else if (a == "--reference") {
      std::string r = value();
      if (std::sscanf(r.c_str(), "%d-%d-%d", &o.refYear, &o.refMonth, &o.refDay) != 3)
        return usage();
    } else
      return usage();
  }
  if (o.out.empty()) return usage();

  Random rnd(o.seed);
  fs::path folderStore = fs::path(o.out) / "folder" / "Calendars";
  fs::path vdirStore = fs::path(o.out) / "vdir";
  std::error_code error;
  // Deletes the whole output folder, whatever it holds, so that no events of an earlier run remain
  // beside the new ones. This happens only once the options have been accepted.
  fs::remove_all(o.out, error);
  // Both lists are indexed by calendar number, so the loop above the events must add exactly one
  // entry to each per calendar.
  std::vector<fs::path> folderEvents, vdirCalendars;
  for (int c = 0; c < o.calendars; ++c) {
    char id[48];
    std::snprintf(id, sizeof id, "CAL%04d-%08llX", c,
                  static_cast<unsigned long long>(rnd.next() & 0xFFFFFFFF));
    std::string title = std::string("Calendar ") + std::to_string(c + 1) + " " + kWords[c % 18];
    std::string colour = kColours[c % 6];
    fs::path calendarFolder = folderStore / (std::string(id) + ".calendar");
    fs::create_directories(calendarFolder / "Events");
    writeFile(calendarFolder / "Info.plist", infoPlist(id, title, colour));
    folderEvents.push_back(calendarFolder / "Events");
    fs::path vdirCalendar = vdirStore / id;
    fs::create_directories(vdirCalendar);
    writeFile(vdirCalendar / "displayname", title + "\n");
    writeFile(vdirCalendar / "color", colour + "\n");
    vdirCalendars.push_back(vdirCalendar);
  }
  std::size_t bytes = 0;
  for (int e = 0; e < o.events; ++e) {
    // Deals the events out in turn, so calendar sizes differ by at most one: 500 events over 4
    // calendars give 125 each.
    int c = e % o.calendars;
    Generated g = makeEvent(rnd, o, c, e);
    bytes += g.text.size();
    // The same text goes under the same name into both layouts, which keeps the two stores
    // comparable; its size is therefore counted once.
    if (!writeFile(folderEvents[static_cast<std::size_t>(c)] / (g.uid + ".ics"), g.text) ||
        !writeFile(vdirCalendars[static_cast<std::size_t>(c)] / (g.uid + ".ics"), g.text)) {
      std::cerr << "store_generator: cannot write below " << o.out << "\n";
      return 1;
    }
  }
  std::cout << "wrote " << o.events << " events in " << o.calendars << " calendars ("
            << bytes / 1024 << " KiB per layout) to " << o.out << "\n";
  return 0;
}
