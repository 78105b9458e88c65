// StoreLocation: which calendar store and address book are read, and in which layout.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/CalendarSource.h"

namespace tw {

class DefaultsStore;
struct StoreChoice;

struct StoreLocation {
  using Layout = StoreLayout;
  Layout layout = Layout::Vdir;
  // The first folder store, read as before ("" means none); every other source is in sources.
  std::string storePath;
  std::string addressBookPath;  // the vCard folder
  bool isDemo = false;          // the demo store of examples/ stands in for a missing store
  // The layout was read off the folder (none was given); every reading of the store looks again,
  // so that a store made afresh in another layout is read as what it now is.
  bool layoutDetected = false;
  std::string loggedMarkerProblem = {};  // the unreadable marker last logged by detectLayout
  // The sources read beside the first folder store, in order: more folders, single files,
  // subscriptions (read from their kept copies), the desktop's calendar service.
  std::vector<CalendarSource> sources = {};

  // Every source in reading order: the first folder store (when there is one), then sources.
  std::vector<CalendarSource> allSources() const;
  // Whether any source is a subscription or the desktop's calendars.
  bool hasSource(CalendarSource::Kind kind) const;

  static const char* layoutName(Layout layout);
  // "folder", "nodes" or "vdir"; none for anything else.
  static std::optional<Layout> parseLayout(std::string_view name);
  // The layout a folder shows: a "nodes.plist" at its top that reads as a dictionary: nodes; a
  // calendar folder (extension "calendar" or "exchange") below it: folder; otherwise vdir. A
  // "nodes.plist" that does not read counts for nothing; its path and reason go to
  // unreadableMarker when given.
  static Layout layoutOfFolder(const std::string& folder, std::string* unreadableMarker = nullptr);
  // Sets layout from what storePath shows, logging an unreadable marker once for this location.
  void detectLayout();
  // Why a store or address book folder cannot be used ("does not exist", "is not a folder",
  // "cannot be read: Permission denied"), or "" when it can be listed.
  static std::string folderProblem(const std::string& folder);

  // What the user asked for on the command line (none: not given).
  struct Request {
    std::optional<std::string> store = std::nullopt;     // the first --store
    std::vector<std::string> moreStores = {};            // every further --store
    std::optional<std::string> layout = std::nullopt;    // --layout
    std::optional<std::string> contacts = std::nullopt;  // --contacts
    // Whether the desktop's calendar service answers with a calendar (none: not asked); asked
    // only when nothing else is configured or found.
    std::function<bool()> desktopCalendarsAnswer = {};
  };
  // The one decision of which store is read, for the command line and the application alike:
  // the request, else the configured "calendarStorePath"/"calendarStoreLayout", else the first
  // default folder that exists, else the demo store (with a notice to show).
  static StoreChoice choose(const Request& request, const DefaultsStore& defaults);
  // The source a --store (or the Store tab) names: an address, a file or a folder; none with the
  // reason in error; warning says when an address is read without encryption.
  static std::optional<CalendarSource> sourceNamed(const std::string& text, std::string& error,
                                                   std::string& warning);
  static StoreChoice chooseSources(const Request& request, const DefaultsStore& defaults);
  // The default store folders in the order they are looked at, with their layouts.
  static std::vector<std::pair<std::string, Layout>> defaultFolders();
  // KDE's personal calendar files, in the order they are looked at.
  static std::vector<std::string> defaultFiles();
  // Every place a newcomer's calendars are looked for, one per line (for --help and sources).
  static std::vector<std::string> defaultPlaces();
};

struct StoreChoice {
  enum class Status {
    Ok,
    // A --store (folder, file or address) or --contacts that cannot be used (exit status 1);
    // location names it all the same, for the application's empty timeline.
    MissingFolder,
    BadLayout,  // --layout names no layout (a usage error)
    // The configured or default store folder cannot be used: location names it all the same,
    // so the application shows an empty timeline (never the demo store) and says why; the
    // commands end with exit status 1.
    UnusableStore,
  };
  Status status = Status::Ok;
  StoreLocation location;
  std::string error;   // one line naming the path and the problem, when status is not Ok
  std::string notice;  // one line for standard error (the demo store stands in), or ""
  // What is read, in a few words for the window title and the start-up line: "demo calendars",
  // "~/.calendars", "~/.calendars and 2 more".
  std::string summary;
  // Nothing was given or configured: the newcomer's defaults (or the demo) were chosen, which the
  // window title and the start-up line say.
  bool defaulted = false;
  bool ok() const { return status == Status::Ok; }
  // The exit status of a command that cannot go on: 2 for a usage error (a bad --layout), 1 for
  // a store or address book that cannot be used, whichever way it was named; 0 when ok.
  int exitStatus() const { return ok() ? 0 : status == Status::BadLayout ? 2 : 1; }
};

}  // namespace tw
