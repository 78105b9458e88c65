/*
 * Decides which calendar sources and which address book are read, going from the sources asked
 * for, to the configured ones, to well-known default places, and last to the demo store. Each
 * stage that yields something returns, so later stages do not run. Sources mostly pass through one
 * helper that makes the first folder the store folder and appends the rest, which keeps reading
 * order. A folder that cannot be used is still recorded in the location, with the reason beside it
 * in the choice.
 */
#include "calendar/StoreLocation.h"

#include <cstdlib>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/FolderWalk.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Resources.h"
#include "preferences/PreferenceKeys.h"

namespace tw {
namespace {

// The demo store's calendar folder and vCard folder inside examples/.
constexpr std::string_view kDemoCalendars = "Calendars";
constexpr std::string_view kDemoContacts = "Contacts";

// How deep below the store folder the layout test looks for a calendar folder (accounts hold
// their calendars one level down; nothing iCal writes nests deeper than this).
constexpr int kLayoutSearchDepth = 3;

// Only the text after the last dot counts: "Home.old.calendar" matches, while a bare ".calendar"
// does not, since its dot comes first and leaves no name.
bool isCalendarFolderName(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view extension = name.substr(dot + 1);
  return extension == "calendar" || extension == "exchange";
}

// "The calendar store folder "/x" (set by "calendarStorePath") is not a folder."
std::string describeProblem(std::string_view subject, const std::string& path,
                            std::string_view settingKey, const std::string& problem) {
  std::string text(subject);
  // Drops the last " folder" from the subject so the sentence does not say it twice: "The address
  // book folder" gives "The address book "/x" is not a folder."
  if (problem == "is not a folder") text = text.substr(0, text.rfind(" folder"));
  text += " \"" + path + "\"";
  if (!settingKey.empty()) text += " (set by \"" + std::string(settingKey) + "\")";
  return text + " " + problem + ".";
}

// An unset key and an empty value both come back as "", so callers treat them alike.
std::string configuredText(const DefaultsStore& defaults, std::string_view key) {
  auto text = defaults.stringForKey(key);
  return text ? *text : std::string();
}

}  // namespace

const char* StoreLocation::layoutName(Layout layout) {
  switch (layout) {
    case Layout::Folder:
      return "folder";
    case Layout::Nodes:
      return "nodes";
    case Layout::Vdir:
      return "vdir";
  }
  return "vdir";
}

std::optional<StoreLocation::Layout> StoreLocation::parseLayout(std::string_view name) {
  if (name == "folder") return Layout::Folder;
  if (name == "nodes") return Layout::Nodes;
  if (name == "vdir") return Layout::Vdir;
  return std::nullopt;
}

std::string StoreLocation::folderProblem(const std::string& folder) {
  FileInfo info = FileSystem::info(folder);
  if (info.type == FileInfo::Type::Missing) return "does not exist";
  // describeProblem compares against this exact wording, so the two must change together.
  if (info.type != FileInfo::Type::Directory) return "is not a folder";
  if (std::string error = FileSystem::listError(folder); !error.empty())
    return "cannot be read: " + error;
  return {};
}

StoreLocation::Layout StoreLocation::layoutOfFolder(const std::string& folder,
                                                    std::string* unreadableMarker) {
  std::string nodes = FileSystem::join(folder, "nodes.plist");
  if (FileSystem::exists(nodes)) {
    std::optional<std::string> bytes = FileSystem::readFile(nodes);
    std::optional<PlistValue> list = bytes ? readPropertyList(*bytes) : std::nullopt;
    // The marker is tried before the walk, so a folder holding both a readable marker and calendar
    // folders counts as nodes. A marker that fails only fills in the reason, and the walk below
    // then decides.
    if (list && list->isDictionary()) return Layout::Nodes;
    if (unreadableMarker)
      *unreadableMarker =
          nodes + (bytes ? " is not a property list dictionary" : " cannot be read");
  }
  bool found = false;
  FolderWalk walk;
  walk.walk(folder, [&](const FolderWalk::Entry& entry) {
    // Once a calendar folder is found, every further call answers false at once. Plain files
    // answer false too, so a file named "x.calendar" does not count.
    if (found || entry.info.type != FileInfo::Type::Directory) return false;
    if (isCalendarFolderName(entry.name)) {
      found = true;
      return false;
    }
    // With a limit of 3, directories at depth 0 and 1 answer true and one at depth 2 answers
    // false.
    return entry.depth + 1 < kLayoutSearchDepth;
  });
  return found ? Layout::Folder : Layout::Vdir;
}

void StoreLocation::detectLayout() {
  std::string problem;
  layout = layoutOfFolder(storePath, &problem);
  // Logs only when the problem differs from that of the previous look. A look without a problem
  // clears the memory, so bad, bad, good, bad logs twice.
  if (!problem.empty() && problem != loggedMarkerProblem)
    NSLog("The store marker " + problem + "; it is not used to choose the layout");
  loggedMarkerProblem = problem;
}

std::vector<std::pair<std::string, StoreLocation::Layout>> StoreLocation::defaultFolders() {
  std::string home = FileSystem::homeFolder();
  return {{FileSystem::join(home, "Library/Calendars"), Layout::Folder},
          {FileSystem::join(home, "Library/Application Support/iCal"), Layout::Nodes},
          {FileSystem::join(home, ".calendars"), Layout::Vdir}};
}

std::vector<std::string> StoreLocation::defaultFiles() {
  std::string data;
  // An unset, empty or relative value is passed over in favour of ~/.local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') data = xdg;
  if (data.empty()) data = FileSystem::join(FileSystem::homeFolder(), ".local/share");
  return {FileSystem::join(data, "korganizer/std.ics"),
          FileSystem::join(data, "apps/korganizer/std.ics")};
}

std::vector<std::string> StoreLocation::defaultPlaces() {
  std::vector<std::string> places;
  for (const auto& [folder, layout] : defaultFolders())
    places.push_back(CalendarSource::homeRelative(folder) + " (" + layoutName(layout) + " store)");
  for (const std::string& file : defaultFiles())
    places.push_back(CalendarSource::homeRelative(file) + " (KDE's calendar file)");
  places.push_back("Evolution Data Server's calendars, when it answers on the session bus");
  return places;
}

// Builds a fresh list of copies on each call, so changing an element does not change the location.
// The store folder has no entry in sources; its entry is made here from storePath, layout and
// layoutDetected.
std::vector<CalendarSource> StoreLocation::allSources() const {
  std::vector<CalendarSource> all;
  if (!storePath.empty()) {
    CalendarSource primary = CalendarSource::folder(storePath);
    primary.layout = layout;
    primary.layoutDetected = layoutDetected;
    if (isDemo) primary.name = "demo calendars";
    all.push_back(std::move(primary));
  }
  all.insert(all.end(), sources.begin(), sources.end());
  return all;
}

bool StoreLocation::hasSource(CalendarSource::Kind kind) const {
  for (const CalendarSource& source : sources)
    if (source.kind == kind) return true;
  return false;
}

namespace {

// The source a --store names: an address, a file or a folder; none with the reason in error.
std::optional<CalendarSource> requestedSource(const std::string& text, std::string& error,
                                              std::string& warning) {
  if (CalendarSource::looksLikeAddress(text)) {
    CalendarSource source = CalendarSource::subscription(text);
    // Looks at the address as it would be fetched, not as it was typed. The colon in the prefix
    // keeps "https:" from matching.
    if (CalendarSource::fetchAddress(text).rfind("http:", 0) == 0)
      warning = "The subscription " + CalendarSource::redactedAddress(text) +
                " is read over http, without encryption: anyone on the way can read and change it.";
    return source;
  }
  // Accepted addresses have returned above, so "://" here means another scheme. Without this test
  // the text would be reported as a path that does not exist.
  if (text.find("://") != std::string::npos) {
    error = "The address " + CalendarSource::redactedAddress(text) +
            " is not one Tidewell reads (use https://, webcal://, webcals:// or http://).";
    return std::nullopt;
  }
  FileInfo info = FileSystem::info(text);
  if (info.type == FileInfo::Type::Regular) return CalendarSource::file(text);
  if (info.type == FileInfo::Type::Directory) {
    // The type is already known to be a directory; this adds whether it can be listed.
    if (std::string problem = StoreLocation::folderProblem(text); !problem.empty()) {
      error = describeProblem("The calendar store folder", text, "", problem);
      return std::nullopt;
    }
    return CalendarSource::folder(text);
  }
  error = info.type == FileInfo::Type::Missing
              ? describeProblem("The calendar store folder", text, "", "does not exist")
              : "The calendar store \"" + text + "\" is neither a folder nor a calendar file.";
  return std::nullopt;
}

// Puts the source in the location: the first folder becomes the store folder, the rest follow.
void addSource(StoreLocation& location, CalendarSource source) {
  // A folder becomes the store folder only if nothing came before it. Given a.ics and then folder
  // b, b goes into sources, because allSources puts storePath first and would otherwise move b
  // ahead of a.ics.
  if (source.kind == CalendarSource::Kind::Folder && location.storePath.empty() &&
      location.sources.empty()) {
    location.storePath = source.path;
    if (source.layoutDetected) {
      // detectLayout reads storePath, so the path has to be set before this call.
      location.detectLayout();
      location.layoutDetected = true;
    } else {
      location.layout = source.layout;
    }
    return;
  }
  // allSources is used rather than sources so that a repeat of the store folder is caught as well.
  for (const CalendarSource& known : location.allSources())
    if (known == source) return;  // the same place twice is read once
  // No marker argument is passed, so an unreadable marker in a further folder is not logged here.
  if (source.kind == CalendarSource::Kind::Folder && source.layoutDetected)
    source.layout = StoreLocation::layoutOfFolder(source.path);
  location.sources.push_back(std::move(source));
}

std::string summaryOf(const StoreLocation& location) {
  std::vector<CalendarSource> all = location.allSources();
  if (location.isDemo) return "demo calendars";
  if (all.empty()) return "no calendars";
  std::string first = all.front().displayName();
  if (all.size() == 1) return first;
  if (all.size() == 2) return first + " and " + all[1].displayName();
  return first + " and " + std::to_string(all.size() - 1) + " more";
}

}  // namespace

std::optional<CalendarSource> StoreLocation::sourceNamed(const std::string& text,
                                                         std::string& error, std::string& warning) {
  return requestedSource(text, error, warning);
}

StoreChoice StoreLocation::choose(const Request& request, const DefaultsStore& defaults) {
  StoreChoice choice = chooseSources(request, defaults);
  // chooseSources returns from several places; taking the summary here covers them all. After a
  // bad layout the location is still empty, which gives "no calendars".
  choice.summary = summaryOf(choice.location);
  return choice;
}

StoreChoice StoreLocation::chooseSources(const Request& request, const DefaultsStore& defaults) {
  StoreChoice choice;
  StoreLocation& location = choice.location;

  std::optional<Layout> layout;
  if (request.layout) {
    layout = parseLayout(*request.layout);
    if (!layout) {
      choice.status = StoreChoice::Status::BadLayout;
      choice.error =
          "Unknown store layout \"" + *request.layout + "\" (use folder, nodes or vdir).";
      return choice;
    }
  }
  // A configured layout also applies to a folder given without one.
  if (!layout) layout = parseLayout(configuredText(defaults, kCalendarStoreLayout));
  std::vector<std::string> requested;
  if (request.store) requested.push_back(*request.store);
  requested.insert(requested.end(), request.moreStores.begin(), request.moreStores.end());
  std::vector<CalendarSource> requestedSources;
  for (const std::string& text : requested) {
    std::string error, warning;
    auto source = requestedSource(text, error, warning);
    // A given source that cannot be used ends the commands; the location still names it, so
    // that the application shows an empty timeline and says why, as for a configured one.
    if (!source) {
      // Only the first failure is kept; later ones do not replace its message.
      if (choice.ok()) {
        choice.status = StoreChoice::Status::MissingFolder;
        choice.error = error;
      }
      // Text with an address form cannot stand as a folder, so it is left out, while a path is
      // kept as a folder source.
      if (CalendarSource::looksLikeAddress(text) || text.find("://") != std::string::npos) continue;
      source = CalendarSource::folder(text);
    }
    if (!warning.empty()) choice.notice += (choice.notice.empty() ? "" : "\n") + warning;
    // --layout applies to the folders given.
    if (source->kind == CalendarSource::Kind::Folder && layout) {
      // Clearing layoutDetected makes addSource take this layout instead of looking at the folder.
      source->layout = *layout;
      source->layoutDetected = false;
    }
    requestedSources.push_back(std::move(*source));
  }
  // Checked only while all is well, so a store error is reported ahead of an address book error.
  if (request.contacts && choice.ok()) {
    if (std::string problem = folderProblem(*request.contacts); !problem.empty()) {
      choice.status = StoreChoice::Status::MissingFolder;
      choice.error = describeProblem("The address book folder", *request.contacts, "", problem);
    }
  }

  // The request wins over the configured path, which wins over ~/.contacts. The request's path is
  // used as given, without tilde expansion. This runs just before each return below except that of
  // the demo store, which sets its own address book.
  auto addressBook = [&] {
    location.addressBookPath = FileSystem::expandTilde(configuredText(defaults, kAddressBookPath));
    if (location.addressBookPath.empty())
      location.addressBookPath = FileSystem::join(FileSystem::homeFolder(), ".contacts");
    if (request.contacts) location.addressBookPath = *request.contacts;
  };

  // Sources from the request replace the configured ones entirely; the two are not merged.
  if (!requestedSources.empty()) {
    for (CalendarSource& source : requestedSources) addSource(location, std::move(source));
    addressBook();
    return choice;
  }

  // The configuration: "calendarStorePath" is the first folder, "calendarSources" the rest.
  std::string configured = configuredText(defaults, kCalendarStorePath);
  std::vector<CalendarSource> configuredSources;
  for (const PlistValue& record : defaults.objectForKey(kCalendarSources).asArray())
    if (auto source = CalendarSource::fromRecord(record)) configuredSources.push_back(*source);
  if (!configured.empty()) {
    std::string path = FileSystem::expandTilde(configured);
    // Set before the folder is tested, so the location names the path even when it cannot be used.
    location.storePath = path;
    if (std::string problem = folderProblem(path); !problem.empty()) {
      choice.status = StoreChoice::Status::UnusableStore;
      choice.error =
          describeProblem("The calendar store folder", path, kCalendarStorePath, problem);
    }
    if (layout) {
      location.layout = *layout;
    } else {
      location.detectLayout();
      location.layoutDetected = true;
    }
  }
  // A configured store that cannot be used also returns here, so a broken setting does not lead to
  // the defaults or the demo.
  if (!configured.empty() || !configuredSources.empty()) {
    for (CalendarSource& source : configuredSources) {
      // The same condition as in addSource: it picks out the folder about to become the store
      // folder, and only that one is tested. The test has to precede the call, which moves the
      // source away.
      if (source.kind == CalendarSource::Kind::Folder && location.storePath.empty() &&
          location.sources.empty()) {
        if (std::string problem = folderProblem(source.path); !problem.empty()) {
          choice.status = StoreChoice::Status::UnusableStore;
          choice.error =
              describeProblem("The calendar store folder", source.path, kCalendarSources, problem);
        }
      }
      addSource(location, std::move(source));
    }
    addressBook();
    return choice;
  }

  choice.defaulted = true;
  // A newcomer: the first default folder that exists (only the given layout's when a layout was
  // asked for), KDE's calendar file, the desktop's calendar service; else the demo store.
  for (const auto& [folder, folderLayout] : defaultFolders()) {
    // With the layout "nodes", for example, only the second default folder is considered.
    if (layout && *layout != folderLayout) continue;
    if (FileSystem::isDirectory(folder)) {
      location.storePath = folder;
      // The first existing folder is taken even if it cannot be listed; the loop ends without
      // trying the next one.
      if (std::string problem = folderProblem(folder); !problem.empty()) {
        choice.status = StoreChoice::Status::UnusableStore;
        choice.error = describeProblem("The calendar store folder", folder, "", problem);
      }
      location.layout = folderLayout;
      break;
    }
  }
  // Files are added beside a default folder, not instead of it, and a given layout does not
  // exclude them.
  for (const std::string& file : defaultFiles())
    if (FileSystem::info(file).type == FileInfo::Type::Regular)
      addSource(location, CalendarSource::file(file));
  // Asked even when a default folder or file was found above. The first test is needed because
  // calling an empty std::function throws.
  if (request.desktopCalendarsAnswer && request.desktopCalendarsAnswer())
    addSource(location, CalendarSource::desktopCalendars());

  // Reached with nothing only if the folders, files and desktop service all gave none. A default
  // folder that cannot be listed has set storePath, so it does not bring up the demo.
  if (location.storePath.empty() && location.sources.empty()) {
    std::string examples = Resources::examplesFolder();
    location.storePath = FileSystem::join(examples, kDemoCalendars);
    location.layout = Layout::Folder;
    location.addressBookPath = FileSystem::join(examples, kDemoContacts);
    location.isDemo = true;
    choice.notice =
        "No calendars found; showing the demo calendars (tidewell sources lists the places "
        "looked in).";
    // A requested address book still replaces the demo's, but the configured one is not consulted
    // here.
    if (request.contacts) location.addressBookPath = *request.contacts;
    return choice;
  }
  addressBook();
  return choice;
}

}  // namespace tw
