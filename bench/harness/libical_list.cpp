// libical_list: the yardstick peer. Reads every .ics file below a folder with libical, expands
// every event with libical's recurrence iteration over the list window and prints one line per
// occurrence: "<uid>\t<start as seconds since 1970>".
//
//   libical_list FOLDER NOW_EPOCH [SPAN_SECONDS]
//
// The window is the one `tidewell list` shows with the default look-ahead: occurrences that
// overlap [now - 0.1 S, now + 0.9 S + 300] and have not ended before now (S = 604800 s).
#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Window {
  time_t from, to, now;
};

struct Collector {
  const Window* window;
  std::string uid;
  const std::set<time_t>* overridden;
  std::vector<std::pair<std::string, time_t>>* out;
  bool local;  // floating time or a date: the wall time is read in the local zone
};

// libical reads floating times and dates as UTC; Tidewell (and every desktop calendar) reads them
// in the user's zone. Move the instant to the same wall time in the local zone.
time_t asLocal(time_t utcWallTime) {
  struct tm fields;
  gmtime_r(&utcWallTime, &fields);
  fields.tm_isdst = -1;
  return mktime(&fields);
}

void takeOccurrence(icalcomponent* event, struct icaltime_span* span, void* data) {
  auto* c = static_cast<Collector*>(data);
  const time_t start = c->local ? asLocal(span->start) : span->start;
  if (c->overridden && c->overridden->count(start)) return;
  // libical widens the span of a date-valued end by a day; take the event's own duration.
  const time_t end = start + icaldurationtype_as_int(icalcomponent_get_duration(event));
  if (end < c->window->now) return;
  if (start > c->window->to || end < c->window->from) return;
  c->out->emplace_back(c->uid, start);
}

void readCalendar(const std::string& text, const Window& window,
                  std::vector<std::pair<std::string, time_t>>& out) {
  icalcomponent* root = icalparser_parse_string(text.c_str());
  if (!root) return;
  // Overrides (RECURRENCE-ID) replace the instance of their series they name.
  std::vector<icalcomponent*> events;
  std::vector<std::pair<std::string, time_t>> overrides;
  for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    events.push_back(e);
    if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
      struct icaltimetype rid = icalcomponent_get_recurrenceid(e);
      const char* uid = icalcomponent_get_uid(e);
      time_t instant = icaltime_as_timet_with_zone(rid, rid.zone);
      if (!rid.zone && !icaltime_is_utc(rid)) instant = asLocal(instant);
      overrides.emplace_back(uid ? uid : "", instant);
    }
  }
  icaltimetype from =
      icaltime_from_timet_with_zone(window.from - 86400 * 7, 0, icaltimezone_get_utc_timezone());
  icaltimetype to =
      icaltime_from_timet_with_zone(window.to + 1, 0, icaltimezone_get_utc_timezone());
  for (icalcomponent* e : events) {
    const char* uidText = icalcomponent_get_uid(e);
    std::string uid = uidText ? uidText : "";
    std::set<time_t> overridden;
    bool isOverride = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    if (!isOverride)
      for (const auto& [ouid, start] : overrides)
        if (ouid == uid) overridden.insert(start);
    struct icaltimetype start = icalcomponent_get_dtstart(e);
    bool local = icaltime_is_date(start) || (!start.zone && !icaltime_is_utc(start));
    Collector collector{&window, uid, &overridden, &out, local};
    icalcomponent_foreach_recurrence(e, from, to, takeOccurrence, &collector);
  }
  icalcomponent_free(root);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: libical_list FOLDER NOW_EPOCH [SPAN_SECONDS]\n");
    return 2;
  }
  const double span = argc > 3 ? std::atof(argv[3]) : 604800.0;
  const time_t now = static_cast<time_t>(std::atoll(argv[2]));
  Window window{static_cast<time_t>(now - 0.1 * span), static_cast<time_t>(now + 0.9 * span + 300),
                now};
  std::vector<std::pair<std::string, time_t>> out;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(argv[1], error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!it->is_regular_file() || it->path().extension() != ".ics") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    readCalendar(buffer.str(), window, out);
  }
  for (const auto& [uid, start] : out)
    std::printf("%s\t%lld\n", uid.c_str(), static_cast<long long>(start));
  return 0;
}
