// The sources CalendarStore reads beside its first folder store: more folder stores, single
// iCalendar files, subscriptions (from their kept copies) and the desktop's calendar service.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "base/FileSystem.h"
#include "base/LogCap.h"
#include "calendar/CalendarStore.h"
#include "calendar/ParsedFileCache.h"
#include "calendar/SubscriptionCache.h"

namespace tw {
namespace {

// How much of a calendar file is looked at for its name.
constexpr std::uint64_t kNameSearchBytes = 64ull << 10;

// Only text is turned to upper case, so prefix has to be given in capitals: "begin:vevent" matches
// "BEGIN:", but a small letter in prefix would match nothing.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A calendar-level property's text (X-WR-CALNAME, X-APPLE-CALENDAR-COLOR) in the first lines of
// an iCalendar text, unescaped; "" when it has none before its first component.
std::string calendarProperty(std::string_view text, std::string_view name) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // For a last line without a line end, end is the text's size, so start lands past it and the
    // loop stops.
    start = end + 1;
    // The BEGIN:VCALENDAR line is passed over, but the first inner component, a VEVENT or
    // VTIMEZONE say, ends the search, so a property of the same name inside it is not taken for
    // the calendar's.
    if (startsWithNoCase(line, "BEGIN:") && !startsWithNoCase(line, "BEGIN:VCALENDAR")) break;
    if (!startsWithNoCase(line, name)) continue;
    std::string_view rest = line.substr(name.size());
    // The name has to end here, at its value or its parameters; a longer property name that merely
    // begins with it is passed over.
    if (rest.empty() || (rest[0] != ':' && rest[0] != ';')) continue;
    // Parameters are skipped up to the first colon: "X-WR-CALNAME;VALUE=TEXT:Work" gives "Work".
    auto colon = rest.find(':');
    if (colon == std::string_view::npos) continue;
    std::string value;
    std::string_view raw = rest.substr(colon + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) {
        ++i;
        // An escaped line break becomes a space, which keeps the value on one line; any other
        // escaped character stands for itself, so "\," gives ",". A lone backslash at the very end
        // stays, as nothing follows it.
        value += (raw[i] == 'n' || raw[i] == 'N') ? ' ' : raw[i];
      } else {
        value += raw[i];
      }
    }
    // A value of nothing but blanks comes back empty, so the caller falls through to its next
    // choice of title.
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
      value.pop_back();
    return value;
  }
  return {};
}

// "#RRGGBB" from a colour text ("#RRGGBB" or "#RRGGBBAA"); "" for anything else.
std::string hexColour(std::string text) {
  // Nine characters are taken as a colour with alpha, whose last two are cut: "#FF8800CC" becomes
  // "#FF8800".
  if (text.size() == 9) text.resize(7);
  if (text.size() != 7 || text[0] != '#') return {};
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return {};
  return text;
}

// A file's name without its folder and its ".ics".
std::string stemOf(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  std::string name = path.substr(path.rfind('/') + 1);
  // The size must exceed four, so a file called just ".ics" keeps its name instead of getting an
  // empty one.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0)
    name.resize(name.size() - 4);
  return name;
}

// The first bytes of a file, where an iCalendar file names its calendar.
std::string headOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(kNameSearchBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer puts the stream in a failed state, yet gcount still tells how
  // many bytes came; a file that can't be opened gives 0 and thus an empty head.
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

}  // namespace

const char* SourceReport::stateName(State state) {
  switch (state) {
    case State::Read:
      return "read";
    case State::Cached:
      return "cached";
    case State::Waiting:
      return "waiting";
    case State::Failed:
      return "failed";
  }
  return "read";
}

// Puts one sentence together from the source's kind and the report's detail; empty means there is
// nothing to tell.
std::string SourceReport::problemLine() const {
  // The desktop's calendars read with some skipped (a password prompt, offline) say which.
  if (state == State::Read && source.kind == CalendarSource::Kind::Desktop && !detail.empty())
    return "Evolution Data Server: " + detail + ".";
  // Waiting carries a detail too, but it is no failure and yields no line.
  if (state == State::Read || state == State::Waiting) return {};
  // For folders and files the detail is worded to follow the quoted path, as "does not exist"
  // does; a new detail has to read on in the same way.
  switch (source.kind) {
    case CalendarSource::Kind::Folder:
      return "The calendar store folder \"" + source.path + "\" " + detail + ".";
    case CalendarSource::Kind::File:
      return "The calendar file \"" + source.path + "\" " + detail + ".";
    case CalendarSource::Kind::Subscription:
      return "The subscription " + CalendarSource::redactedAddress(source.path) +
             " could not be read: " + detail +
             (state == State::Cached ? "; showing the copy fetched before." : ".");
    case CalendarSource::Kind::Desktop:
      return "Evolution Data Server: " + detail + ".";
  }
  return {};
}

// Sets the state only where something departs from a plain reading; otherwise the report keeps the
// state it was passed in with.
void CalendarStore::readSource(const CalendarSource& source, SourceReport& report) {
  // In seconds. Subscriptions replace it below with the time of their fetch, and an available
  // desktop reading brings its own time.
  report.readAt = static_cast<double>(ParsedFileCache::wallClockNanoseconds()) / 1e9;
  switch (source.kind) {
    case CalendarSource::Kind::Folder: {
      if (std::string problem = StoreLocation::folderProblem(source.path); !problem.empty()) {
        report.state = SourceReport::State::Failed;
        report.detail = problem;
        return;
      }
      StoreLocation::Layout layout =
          source.layoutDetected ? StoreLocation::layoutOfFolder(source.path) : source.layout;
      readFolderStore(source.path, layout);
      return;
    }
    case CalendarSource::Kind::File: {
      FileInfo info = FileSystem::info(source.path);
      if (info.type != FileInfo::Type::Regular) {
        report.state = SourceReport::State::Failed;
        report.detail = info.type == FileInfo::Type::Missing ? "does not exist" : "is not a file";
        return;
      }
      readSingleFile(source, source.path, report);
      return;
    }
    case CalendarSource::Kind::Subscription: {
      SubscriptionCache::State state = SubscriptionCache::readState(source);
      std::string copy = SubscriptionCache::copyPath(source);
      bool kept = FileSystem::info(copy).type == FileInfo::Type::Regular;
      // An error with a kept copy is Cached, an error without one is Failed, and no copy without
      // an error is Waiting. A copy without an error leaves the state alone.
      if (!state.lastError.empty()) {
        report.state = kept ? SourceReport::State::Cached : SourceReport::State::Failed;
        report.detail = state.lastError;
      } else if (!kept) {
        report.state = SourceReport::State::Waiting;
        report.detail = "not fetched yet";
      }
      report.readAt = state.fetchedAt;
      // Comes after the state is set, so a copy that turns out not to be iCalendar overwrites it
      // with Failed and its own detail.
      if (kept) readSingleFile(source, copy, report);
      return;
    }
    case CalendarSource::Kind::Desktop:
      readDesktopCalendars(source, report);
      return;
  }
}

// Checks only the head of the file and makes its calendar; the components are not parsed here, the
// path is queued for that. The title is the source's own name, else the one in the file, else the
// subscription's host or the file's stem.
void CalendarStore::readSingleFile(const CalendarSource& source, const std::string& path,
                                   SourceReport& report) {
  std::string head = headOf(path);
  std::string_view start(head);
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  while (!start.empty() && std::isspace(static_cast<unsigned char>(start.front())))
    start.remove_prefix(1);
  if (!startsWithNoCase(start, "BEGIN:VCALENDAR")) {
    report.state = SourceReport::State::Failed;
    report.detail = "is not an iCalendar file (no BEGIN:VCALENDAR)";
    return;
  }
  std::string title = source.name;
  if (title.empty()) title = calendarProperty(head, "X-WR-CALNAME");
  if (title.empty())
    title = source.kind == CalendarSource::Kind::Subscription
                ? CalendarSource::hostOf(CalendarSource::fetchAddress(source.path))
                : stemOf(source.path);
  auto calendar = std::make_unique<Calendar>(
      source.keyPrefix(), true, "", hexColour(calendarProperty(head, "X-APPLE-CALENDAR-COLOR")));
  calendar->setDescription(title);
  // Must precede the move below, which leaves the local pointer null. The queued raw pointer stays
  // good because moving a unique_ptr doesn't move the calendar itself, but it must not outlive
  // that calendar.
  queuedFiles_.push_back({path, calendar.get(), false, {}, std::nullopt, {}});
  addCalendar(std::move(calendar));
}

// Unlike single files, these calendars are parsed and linked right here, from objects already in
// memory. The shared pointer keeps the reading alive throughout, even if the source gets a newer
// one meanwhile.
void CalendarStore::readDesktopCalendars(const CalendarSource& source, SourceReport& report) {
  std::shared_ptr<const DesktopCalendars> reading =
      source.desktop ? source.desktop->current() : nullptr;
  if (!reading) {
    report.state = SourceReport::State::Waiting;
    report.detail = "Evolution Data Server has not answered yet";
    return;
  }
  const DesktopCalendars& desktop = *reading;
  report.readAt = desktop.readAt;
  if (!desktop.answered) {
    report.state = SourceReport::State::Failed;
    report.detail =
        desktop.problem.empty() ? "Evolution Data Server does not answer" : desktop.problem;
    return;
  }
  // Titles the service gives more than once (GNOME makes a calendar and a task list named
  // "Personal"; two accounts each have a "Calendar"): a task list says so, a calendar of an
  // account names it.
  std::map<std::string, int> titleCount;
  std::map<std::string, bool> titledCalendar;
  for (const DesktopCalendars::Calendar& entry : desktop.calendars) {
    // Entries with a problem are not shown, so they must not make another's title count as
    // repeated.
    if (!entry.problem.empty()) continue;
    ++titleCount[entry.title];
    if (!entry.taskList) titledCalendar[entry.title] = true;
  }
  // With a calendar and a task list both "Personal", the list becomes "Personal (tasks)" and the
  // calendar gets its account in brackets, if it has one. Two task lists without such a calendar
  // are told apart by account as well.
  auto titleOf = [&](const DesktopCalendars::Calendar& entry) {
    if (titleCount[entry.title] < 2) return entry.title;
    if (entry.taskList && titledCalendar[entry.title]) return entry.title + " (tasks)";
    if (!entry.account.empty()) return entry.title + " (" + entry.account + ")";
    return entry.title;
  };
  std::vector<std::string> skipped;
  for (const DesktopCalendars::Calendar& entry : desktop.calendars) {
    if (!entry.problem.empty()) {
      skipped.push_back(entry.title + ": " + entry.problem);
      continue;
    }
    // One source yields many calendars here, so the entry's uid is added to the prefix to keep
    // their keys apart.
    auto calendar = std::make_unique<Calendar>(source.keyPrefix() + entry.uid, true, "",
                                               hexColour(entry.colour));
    calendar->setDescription(titleOf(entry));
    // The objects as one iCalendar text, so that their zones and overrides meet.
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (const std::string& object : entry.objects) {
      text += object;
      // Without a line end the object's END line would run into the next BEGIN, and the reader
      // recognises markers only as whole lines.
      if (!object.empty() && object.back() != '\n') text += "\r\n";
    }
    text += "END:VCALENDAR\r\n";
    LogCap perCalendar;
    if (auto components = scanText(text, *calendar)) {
      // Runs per calendar, so an override is linked only to an event of the same calendar, even if
      // another has the same UID.
      allocateRecurrenceIds(*components);
      calendar->setObjects(std::move(*components));
    }
    addCalendar(std::move(calendar));
  }
  if (!skipped.empty()) {
    std::string detail;
    for (const std::string& line : skipped) detail += (detail.empty() ? "" : "; ") + line;
    report.detail = "skipped " + detail;
  }
}

// Runs once all calendars are added: calendarsByOrder_ and calendarSources_ are read by the same
// index. A second run over the same calendars would list them twice in the reports.
void CalendarStore::finishSourceReports() {
  std::vector<CalendarSource> sources = location_.allSources();
  for (std::size_t index = 0; index < calendarsByOrder_.size(); ++index) {
    Calendar& calendar = *calendarsByOrder_[index];
    std::size_t source = calendarSources_[index];
    if (source < sources.size())
      calendar.setSource(sources[source].kind, sources[source].displayName());
  }
  // Calendars of different sources with one title are told apart by their sources' names.
  std::map<std::string, std::size_t> firstSource;
  std::map<std::string, bool> clashes;
  for (std::size_t index = 0; index < calendarsByOrder_.size(); ++index) {
    const std::string& title = calendarsByOrder_[index]->description();
    // Keeps the first source seen for each title. For "Work" from sources 0, 0 and 2 the second is
    // no clash, but the third is, and then all three get their source's name.
    auto [found, inserted] = firstSource.emplace(title, calendarSources_[index]);
    if (!inserted && found->second != calendarSources_[index]) clashes[title] = true;
  }
  for (std::size_t index = 0; index < calendarsByOrder_.size(); ++index) {
    Calendar& calendar = *calendarsByOrder_[index];
    // Renaming waits until all clashes are known, since it changes the very titles they are found
    // by.
    if (clashes.count(calendar.description()) && !calendar.isBirthdaysCalendar())
      calendar.setDescription(calendar.description() + " (" + calendar.sourceName() + ")");
    std::size_t source = calendarSources_[index];
    // Comes after the renaming, so the report lists the title as finally shown.
    if (source < sourceReports_.size())
      sourceReports_[source].calendars.push_back(calendar.description());
  }
}

}  // namespace tw
