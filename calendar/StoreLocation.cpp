#include "calendar/StoreLocation.h"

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
  if (problem == "is not a folder") text = text.substr(0, text.rfind(" folder"));
  text += " \"" + path + "\"";
  if (!settingKey.empty()) text += " (set by \"" + std::string(settingKey) + "\")";
  return text + " " + problem + ".";
}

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
    if (list && list->isDictionary()) return Layout::Nodes;
    if (unreadableMarker)
      *unreadableMarker =
          nodes + (bytes ? " is not a property list dictionary" : " cannot be read");
  }
  bool found = false;
  FolderWalk walk;
  walk.walk(folder, [&](const FolderWalk::Entry& entry) {
    if (found || entry.info.type != FileInfo::Type::Directory) return false;
    if (isCalendarFolderName(entry.name)) {
      found = true;
      return false;
    }
    return entry.depth + 1 < kLayoutSearchDepth;
  });
  return found ? Layout::Folder : Layout::Vdir;
}

void StoreLocation::detectLayout() {
  std::string problem;
  layout = layoutOfFolder(storePath, &problem);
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

StoreChoice StoreLocation::choose(const Request& request, const DefaultsStore& defaults) {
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
  // A given folder that cannot be used ends the commands; the location still names it, so
  // that the application shows an empty timeline and says why, as for a configured one.
  if (request.store) {
    if (std::string problem = folderProblem(*request.store); !problem.empty()) {
      choice.status = StoreChoice::Status::MissingFolder;
      choice.error = describeProblem("The calendar store folder", *request.store, "", problem);
    }
  }
  if (request.contacts && choice.ok()) {
    if (std::string problem = folderProblem(*request.contacts); !problem.empty()) {
      choice.status = StoreChoice::Status::MissingFolder;
      choice.error = describeProblem("The address book folder", *request.contacts, "", problem);
    }
  }

  // The store folder: the request, else the configuration, else the first default that exists
  // (only the given layout's default when a layout was asked for).
  std::string path;
  bool configuredPath = false;
  if (request.store) {
    path = *request.store;
  } else if (std::string configured = configuredText(defaults, kCalendarStorePath);
             !configured.empty()) {
    path = FileSystem::expandTilde(configured);
    configuredPath = true;
  }
  // A configured layout also picks which default folder is looked at; an unknown name counts
  // as none.
  if (!layout) layout = parseLayout(configuredText(defaults, kCalendarStoreLayout));
  std::vector<std::string> lookedIn;
  if (path.empty()) {
    for (const auto& [folder, folderLayout] : defaultFolders()) {
      if (layout && *layout != folderLayout) continue;
      lookedIn.push_back(folder);
      if (FileSystem::isDirectory(folder)) {
        path = folder;
        layout = folderLayout;
        break;
      }
    }
  }

  if (path.empty()) {
    std::string examples = Resources::examplesFolder();
    location.storePath = FileSystem::join(examples, kDemoCalendars);
    location.layout = Layout::Folder;
    location.addressBookPath = FileSystem::join(examples, kDemoContacts);
    location.isDemo = true;
    std::string folders;
    for (const std::string& folder : lookedIn) folders += (folders.empty() ? "" : ", ") + folder;
    choice.notice =
        "No calendar store found (looked in " + folders + "); showing the demo calendars.";
  } else {
    location.storePath = path;
    if (std::string problem = request.store ? std::string() : folderProblem(path);
        !problem.empty()) {
      choice.status = StoreChoice::Status::UnusableStore;
      choice.error = describeProblem("The calendar store folder", path,
                                     configuredPath ? kCalendarStorePath : "", problem);
    }
    if (layout) {
      location.layout = *layout;
    } else {
      location.detectLayout();
      location.layoutDetected = true;
    }
    location.addressBookPath = FileSystem::expandTilde(configuredText(defaults, kAddressBookPath));
    if (location.addressBookPath.empty())
      location.addressBookPath = FileSystem::join(FileSystem::homeFolder(), ".contacts");
  }
  if (request.contacts) location.addressBookPath = *request.contacts;
  return choice;
}

}  // namespace tw
