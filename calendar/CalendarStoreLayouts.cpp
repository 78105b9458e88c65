// The store reader of CalendarStore: the calendars of the store in its folder, nodes or vdir
// layout.
#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/LogBuffer.h"
#include "base/LogCap.h"
#include "base/PropertyList.h"
#include "base/StringFormat.h"
#include "base/WorkerPool.h"
#include "calendar/Alarm.h"
#include "calendar/AlarmTable.h"
#include "calendar/BirthdaysCalendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "calendar/Event.h"
#include "calendar/ParsedFileCache.h"
#include "preferences/PreferenceKeys.h"

namespace tw {
namespace {

// Property lists and the small vdir files are never this big in a real store.
constexpr std::uint64_t kMaxPropertyListBytes = 16ull << 20;
constexpr std::uint64_t kMaxVdirMetadataBytes = 64ull << 10;
// A thread of the pool pays for itself from about this many calendar files on.
constexpr std::size_t kFilesPerThread = 32;

constexpr std::array<std::string_view, 6> kCalendarTypes = {"Birthday", "Local",  "Subscription",
                                                            "IMAP",     "CalDAV", "Exchange"};
constexpr std::string_view kNodesBirthdaysType = "com.apple.ical.sources.birthdays";
constexpr std::string_view kGroupNodeType = "CALNamedGroupNode";
// The key of the vdir layout's birthdays calendar.
constexpr std::string_view kVdirBirthdaysKey = "tidewell-birthdays";
// An Info.plist may carry the settings record a calendar starts with (the demo store does).
constexpr std::string_view kInitialSettingsKey = "TidewellSettings";

// The part of a name after its last dot ("" when none, or for a name whose only dot leads it).
std::string_view extensionOf(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

std::string parentFolder(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The property-list dictionary in the file, or none.
std::optional<PlistValue> readDictionary(const std::string& path) {
  auto bytes = FileSystem::readFile(path, kMaxPropertyListBytes);
  if (!bytes) return std::nullopt;
  auto plist = readPropertyList(*bytes);
  if (!plist || !plist->isDictionary()) return std::nullopt;
  return plist;
}

// A string member's text; "" when absent or not a string.
std::string stringMember(const PlistValue& dictionary, std::string_view key) {
  const PlistValue& value = dictionary[key];
  return value.isString() ? value.asString() : std::string();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// The first line of a small text file, trimmed; "" when it is missing or empty.
std::string firstLineOf(const std::string& path) {
  auto text = FileSystem::readFile(path, kMaxVdirMetadataBytes);
  if (!text) return {};
  std::string_view content(*text);
  content = content.substr(0, content.find('\n'));
  return std::string(trimmed(content));
}

// "#RRGGBB" or "#RRGGBBAA"; "" for anything else.
std::string vdirColour(const std::string& path) {
  std::string text = firstLineOf(path);
  if (text.size() != 7 && text.size() != 9) return {};
  if (text[0] != '#') return {};
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return {};
  return text;
}

// A calendar file the walk has found to be a regular file: read it without asking again
// (FileSystem::readFile still reads regular files only), with what was opened in opened.
std::optional<ComponentList> readCalendarFile(const std::string& path, Calendar& calendar,
                                              FileInfo& opened, AlarmTable& alarms) {
  LogCap perFile;  // a broken file logs each kind of problem ten times at most
  std::optional<std::string> bytes = CalendarStore::readCalendarBytes(path, &opened);
  if (!bytes) return std::nullopt;
  return CalendarStore::scanFile(*bytes, path, calendar, &alarms);
}

// Why a calendar file that gave nothing cannot be opened, or "" when it can or is not there (a
// calendar without its file is empty, not unreadable).
std::string unreadableReason(const std::string& path) {
  if (FileSystem::info(path).type != FileInfo::Type::Regular) return {};
  return FileSystem::openError(path);
}

// A source key names one folder inside "Sources"; one that would lead elsewhere is not used.
bool isSafeSourceKey(std::string_view key) {
  return key.find('/') == std::string_view::npos && key.find('\0') == std::string_view::npos;
}

// Copies of a file's components as read, in the calendar's colours; none when one of them is of
// a kind that is not copied.
std::optional<ComponentList> copiesAsRead(const ComponentList& read, const Calendar& calendar) {
  ComponentList copies;
  copies.reserve(read.size());
  for (const auto& component : read) {
    if (!component) return std::nullopt;
    auto copy = component->copyAsRead(calendar.calendarColours());
    if (!copy) return std::nullopt;
    copies.push_back(std::move(copy));
  }
  return copies;
}

struct FileIdHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& id) const {
    return std::hash<std::uint64_t>()(id.second * 0x9E3779B97F4A7C15ull ^ id.first);
  }
};

// Whether a changed path is the folder, lies below it or is one of the folders above it.
bool withinOrAbove(std::string_view changed, std::string_view folder) {
  auto inside = [](std::string_view path, std::string_view root) {
    if (path.size() < root.size() || path.substr(0, root.size()) != root) return false;
    return path.size() == root.size() || root == "/" || path[root.size()] == '/';
  };
  return inside(changed, folder) || inside(folder, changed);
}

}  // namespace

bool CalendarStore::hasKeptCalendars() const {
  for (const auto& [calendar, record] : records_)
    if (record.keptFrom) return true;
  return false;
}

bool CalendarStore::keptSelectionsMatch(CalendarStore& previous) {
  if (keptConflict_) return false;
  for (const auto& calendar : calendarsByOrder_) {
    auto found = records_.find(calendar.get());
    if (found == records_.end() || !found->second.keptFrom) continue;
    Calendar* old = nullptr;
    for (const auto& candidate : previous.calendarsByOrder_)
      if (candidate.get() == found->second.keptFrom) old = candidate.get();
    if (!old || old->selected() != calendar->selected()) return false;
  }
  return true;
}

void CalendarStore::reuseParsedFiles(std::shared_ptr<const ParsedFileCache> files) {
  keepsParsedFiles_ = true;
  parsedFiles_ = std::move(files);
}

void CalendarStore::settleReading() {
  for (const auto& calendar : calendarsByOrder_) {
    // A calendar taken over has settled in the reading it comes from, which walks it still.
    if (auto found = records_.find(calendar.get());
        found != records_.end() && found->second.keptFrom)
      continue;
    for (const auto& component : calendar->objects())
      if (auto* event = dynamic_cast<Event*>(component.get())) event->settleReading();
  }
}

void CalendarStore::readPropertyList() {
  const std::int64_t readStart = ParsedFileCache::wallClockNanoseconds();
  std::shared_ptr<const ParsedFileCache> reusable =
      keepsParsedFiles_ ? std::move(parsedFiles_) : nullptr;
  parsedFiles_.reset();
  filesParsed_ = 0;
  reusable_ = reusable.get();
  folderReads_.clear();
  records_.clear();
  keptBase_.reset();
  keptConflict_ = false;
  searchedFrom_.reset();
  calendarsByOrder_.clear();
  searchedHorizon_ = CalendarDate::distantPast();
  walk_ = FolderWalk();
  walk_.setThreads(readThreads_);
  // Each calendar file is looked up once, when it is opened (see readQueuedFiles).
  walk_.setFilesLookedUp(false);
  queuedFiles_.clear();
  addressBook_.reset();
  calendarSources_.clear();
  sourceReports_.clear();
  std::vector<CalendarSource> sources = location_.allSources();
  if (sources.empty()) {
    if (keepsParsedFiles_) parsedFiles_ = std::make_shared<ParsedFileCache>(readStart);
    reusable_ = nullptr;
    changedPaths_.reset();
    return;
  }
  if (location_.layoutDetected && !location_.storePath.empty())
    location_.layout = StoreLocation::layoutOfFolder(location_.storePath);

  for (std::size_t index = 0; index < sources.size(); ++index) {
    currentSource_ = index;
    SourceReport& report = sourceReports_.emplace_back();
    report.source = sources[index];
    if (index == 0 && !location_.storePath.empty()) {
      report.readAt = static_cast<double>(readStart) / 1e9;
      if (std::string problem = StoreLocation::folderProblem(location_.storePath);
          !problem.empty()) {
        report.state = SourceReport::State::Failed;
        report.detail = problem;
      }
      readFolderStore(location_.storePath, location_.layout);
      continue;
    }
    readSource(sources[index], report);
  }
  walk_.dropListedAhead();
  readQueuedFiles(reusable.get(), readStart);
  for (const FolderRead& read : folderReads_)
    if (read.kept) records_[read.calendar].keptFrom = read.kept->calendar;
  if (hasKeptCalendars()) keptBase_ = reusable;
  folderReads_.clear();
  reusable_ = nullptr;
  changedPaths_.reset();
  finishSourceReports();
  addressBook_.reset();
}

void CalendarStore::readFolderStore(const std::string& folder, StoreLocation::Layout layout) {
  folder_ = folder;
  switch (layout) {
    case StoreLocation::Layout::Folder:
      readCalendarInformationInLeopard();
      break;
    case StoreLocation::Layout::Nodes: {
      auto nodes = readDictionary(FileSystem::join(folder_, "nodes.plist"));
      if (!nodes) break;
      const PlistValue& list = (*nodes)["List"];
      if (!list.isArray()) break;
      enumerateCalendars(list.asArray());
      break;
    }
    case StoreLocation::Layout::Vdir:
      readVdirCalendars();
      break;
  }
}

void CalendarStore::addCalendar(std::unique_ptr<Calendar> calendar) {
  calendar->setDefaultsStore(defaults_);
  // A calendar of a later folder store whose key an earlier one has keeps its settings apart.
  if (currentSource_ > 0 && !calendar->key().empty()) {
    for (const auto& earlier : calendarsByOrder_)
      if (earlier->key() == calendar->key()) {
        calendar->setKey(calendar->key() + "@" + folder_);
        break;
      }
  }
  calendar->applyColourSetting();
  calendarSources_.push_back(currentSource_);
  calendarsByOrder_.push_back(std::move(calendar));
}

int CalendarStore::addressBookOrdering() const {
  if (addressBookOrdering_) return *addressBookOrdering_;
  return defaults().integerForKey(kAddressBookNameOrder) == 1 ? AddressBook::kLastNameFirst
                                                              : AddressBook::kFirstNameFirst;
}

const AddressBook& CalendarStore::addressBook() {
  if (!addressBook_) {
    int ordering = addressBookOrdering();
    addressBook_ = location_.addressBookPath.empty()
                       ? AddressBook(ordering)
                       : AddressBook::readFolder(location_.addressBookPath, ordering);
  }
  return *addressBook_;
}

void CalendarStore::readCalendarFiles(const std::string& folder, Calendar& calendar) {
  if (const ParsedFileCache::CalendarFolder* kept = keptFolder(folder, calendar)) {
    // Not walked: its files and what its walk met are those of the reused reading.
    for (const auto& [device, inode] : kept->met) {
      FileInfo met;
      met.type = FileInfo::Type::Regular;
      met.device = device;
      met.inode = inode;
      walk_.visit(met);
    }
    FolderRead read{&calendar, *kept, kept};
    read.record.objects.reset();
    read.record.first = queuedFiles_.size();
    for (std::size_t i = kept->first; i < kept->end; ++i) {
      const ParsedFileCache::Entry& entry = reusable_->at(i);
      queuedFiles_.push_back({entry.path, &calendar, true, entry.info, std::nullopt, {}});
      queuedFiles_.back().kept = &entry;
    }
    read.record.end = queuedFiles_.size();
    folderReads_.push_back(std::move(read));
    return;
  }
  // A folder that cannot be listed leaves its events out: said, and the calendar marked.
  auto readable = [&calendar](const std::string& path) {
    const std::string problem = FileSystem::listError(path);
    if (problem.empty()) return true;
    LogCap perFolder;
    NSLog("Calendar folder " + path + " cannot be read (" + problem + "): its events are left out");
    calendar.setPartlyRead();
    return false;
  };
  if (!readable(folder)) return;
  // What a later reading after changes elsewhere needs to take the calendar over unwalked.
  const bool recorded = keepsParsedFiles_;
  FolderRead read{&calendar, {}, nullptr};
  if (recorded) {
    read.record.folder = FileSystem::normalisedPath(folder);
    read.record.key = calendar.key();
    read.record.colourText = calendar.colourText();
    read.record.first = queuedFiles_.size();
    FileInfo root = FileSystem::info(folder);
    read.record.met.emplace_back(root.device, root.inode);
  }
  walk_.walk(folder, [&](const FolderWalk::Entry& entry) {
    if (recorded && entry.lookedUp)
      read.record.met.emplace_back(entry.info.device, entry.info.inode);
    if (entry.info.type == FileInfo::Type::Regular && extensionOf(entry.name) == "ics") {
      queuedFiles_.push_back({entry.path, &calendar, true, entry.info, std::nullopt, {}});
      queuedFiles_.back().lookedUp = entry.lookedUp;
    }
    return entry.info.type != FileInfo::Type::Directory || readable(entry.path);
  });
  if (!recorded) return;
  read.record.end = queuedFiles_.size();
  folderReads_.push_back(std::move(read));
}

const ParsedFileCache::CalendarFolder* CalendarStore::keptFolder(const std::string& folder,
                                                                 const Calendar& calendar) const {
  if (!changedPaths_ || !reusable_) return nullptr;
  const std::string path = FileSystem::normalisedPath(folder);
  const ParsedFileCache::CalendarFolder* kept = reusable_->folder(path);
  if (!kept || !kept->objects || kept->key != calendar.key() ||
      kept->colourText != calendar.colourText())
    return nullptr;
  for (const std::string& changed : *changedPaths_)
    if (withinOrAbove(changed, path)) return nullptr;
  // Met already by another folder of this reading (a link to it, new there): read afresh, as
  // a full reading would leave out what was met before. The folder itself, first, has been met
  // on the way to it.
  for (std::size_t i = 1; i < kept->met.size(); ++i)
    if (walk_.met(kept->met[i].first, kept->met[i].second)) return nullptr;
  return kept;
}

void CalendarStore::readQueuedFiles(const ParsedFileCache* reusable, std::int64_t readStart) {
  // Each file is read and parsed on its own: the reader touches nothing but the file's bytes and
  // the calendar's colours, which it only reads. A file the last reading met unchanged is copied
  // from that reading instead, with the lines it logged then. What each file gave is kept, when
  // kept, in the new reading's files, and the calendars take it from there.
  std::shared_ptr<ParsedFileCache> files;
  if (keepsParsedFiles_) {
    files = std::make_shared<ParsedFileCache>(readStart);
    files->resize(queuedFiles_.size());
  }
  std::vector<char> reused(queuedFiles_.size(), 0);
  // The many alarms written alike are read once and shared.
  AlarmTable alarms;
  WorkerPool pool(readThreads_);
  pool.forEach(
      queuedFiles_.size(),
      [&](std::size_t index) {
        QueuedFile& file = queuedFiles_[index];
        if (file.kept) {
          // Of a calendar taken over: as the reused reading left it, looked up by nobody.
          reused[index] = 1;
          if (files)
            files->place(index, std::move(file.path), file.info, file.kept->components,
                         file.kept->logLines);
          return;
        }
        // A file the walk did not look up is looked up here only to be compared with the last
        // reading; otherwise what is opened tells what the file is.
        if ((files && !file.walked) || (reusable && !file.lookedUp)) {
          file.info = FileSystem::info(file.path);
          file.lookedUp = true;
        }
        const ParsedFileCache::Entry* entry =
            reusable ? reusable->find(file.path, file.info, index) : nullptr;
        if (entry && !entry->components) {
          reused[index] = 1;
          file.logLines = entry->logLines;
          file.unreadable = !unreadableReason(file.path).empty();
        } else if (entry) {
          if (auto copies = copiesAsRead(*entry->components, *file.calendar)) {
            reused[index] = 1;
            file.components = std::move(copies);
            file.logLines = entry->logLines;
          }
        }
        if (!reused[index]) {
          LogBuffer buffer;
          if (file.walked) {
            FileInfo opened;
            file.components = readCalendarFile(file.path, *file.calendar, opened, alarms);
            // The status of what was read (a file changed since its look-up is kept as read).
            if (opened.type != FileInfo::Type::Missing)
              file.info = opened;
            else if (!file.lookedUp)
              file.info = FileSystem::info(file.path);  // there but not opened, or gone
            file.lookedUp = true;
          } else {
            file.components = scanDocument(file.path, *file.calendar, &alarms);
          }
          // A file that is there but cannot be opened: one line, and its calendar is marked.
          if (!file.components) {
            if (std::string problem = unreadableReason(file.path); !problem.empty()) {
              LogCap perFile;
              NSLog("Calendar file " + file.path + " cannot be read (" + problem +
                    "): its events are left out");
              file.unreadable = true;
            }
          }
          // Alarms that cannot be used: one line for the file.
          if (file.components) {
            std::string problems = Alarm::problemsLine(*file.components, file.path);
            if (!problems.empty()) NSLog(problems);
          }
          file.logLines = buffer.take();
          // Each component knows its file (a double click's {file}); copies of a kept reading
          // carry it along.
          if (file.components && !file.components->empty()) {
            Component::SharedPath path = Component::sharedPath(file.path);
            for (const auto& component : *file.components) component->setFile(path);
          }
        }
        if (files)
          files->place(index, std::move(file.path), file.info, std::move(file.components),
                       std::move(file.logLines));
      },
      kFilesPerThread);
  // A file the walk met twice (through a link, or as a second hard link) counts once, where it
  // was met first, as the walk's folders do.
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, FileIdHash> metFiles;
  for (QueuedFile& file : queuedFiles_)
    if (file.walked && file.info.type != FileInfo::Type::Missing)
      file.duplicate = !metFiles.emplace(file.info.device, file.info.inode).second;
  for (std::size_t index = 0; index < queuedFiles_.size(); ++index)
    filesParsed_ += reused[index] || queuedFiles_[index].duplicate ? 0 : 1;
  // A calendar taken over holds what its files gave: one of them met before elsewhere (a link
  // new in another calendar) needs a full reading.
  for (const QueuedFile& file : queuedFiles_)
    if (file.kept && file.duplicate) keptConflict_ = true;

  for (std::size_t first = 0; first < queuedFiles_.size();) {
    Calendar* calendar = queuedFiles_[first].calendar;
    std::optional<ComponentList> components;
    std::size_t end = first;
    const bool kept = queuedFiles_[first].kept != nullptr;
    for (; end < queuedFiles_.size() && queuedFiles_[end].calendar == calendar; ++end) {
      QueuedFile& file = queuedFiles_[end];
      if (file.duplicate) continue;
      if (kept) {
        const std::vector<std::string>& logLines = file.kept->logLines;
        for (const std::string& line : logLines) NSLog(line);
        continue;
      }
      if (file.unreadable) calendar->setPartlyRead();
      // Kept files stay as they are read; the calendar shares their components.
      const std::vector<std::string>& logLines = files ? files->at(end).logLines : file.logLines;
      for (const std::string& line : logLines) NSLog(line);
      if (files) {
        const std::optional<ComponentList>& read = files->at(end).components;
        if (!read) continue;
        if (!components) components.emplace();
        components->insert(components->end(), read->begin(), read->end());
        continue;
      }
      if (!file.components) continue;
      if (!components) {
        components = std::move(file.components);
        continue;
      }
      components->insert(components->end(), std::make_move_iterator(file.components->begin()),
                         std::make_move_iterator(file.components->end()));
    }
    if (components && !kept) {
      allocateRecurrenceIds(*components);
      calendar->setObjects(std::move(*components));
    }
    first = end;
  }
  // The calendars taken over share the components of the reading they come from; every
  // calendar folder is recorded for the next reading, with its calendar's linked components.
  std::vector<ParsedFileCache::CalendarFolder> folders;
  folders.reserve(folderReads_.size());
  for (FolderRead& read : folderReads_) {
    if (read.kept) {
      read.calendar->setObjects(*read.kept->objects);
      if (read.kept->partlyRead) read.calendar->setPartlyRead();
      read.record.objects = read.kept->objects;
    } else {
      read.record.objects = std::make_shared<const ComponentList>(read.calendar->objects());
    }
    read.record.partlyRead = read.calendar->partlyRead();
    read.record.calendar = read.calendar;
    if (files) folders.push_back(read.record);
  }
  if (files) files->setFolders(std::move(folders));
  parsedFiles_ = std::move(files);
  queuedFiles_.clear();
  queuedFiles_.shrink_to_fit();
}

// --- folder layout ---

void CalendarStore::readCalendarInformationInLeopard() {
  // The walk below enters every folder of the store: listed ahead side by side.
  walk_.listAhead({folder_});
  queuedFiles_.reserve(queuedFiles_.size() + walk_.entriesListedAhead());
  walk_.walk(folder_, [&](const FolderWalk::Entry& entry) {
    std::string_view extension = extensionOf(entry.name);
    if (extension != "calendar" && extension != "exchange") return true;
    // A calendar folder is not searched for further calendar folders.
    if (entry.info.type == FileInfo::Type::Directory)
      readCalendarFolder(entry.path, parentFolder(entry.path));
    return false;
  });
}

void CalendarStore::readCalendarFolder(const std::string& folder,
                                       const std::string& accountFolder) {
  auto info = readDictionary(FileSystem::join(folder, "Info.plist"));
  if (!info) return;
  const PlistValue& typeValue = (*info)["Type"];
  if (!typeValue.isString()) return;
  const std::string& type = typeValue.asString();
  bool known = false;
  for (std::string_view candidate : kCalendarTypes) known = known || type == candidate;
  if (!known) return;

  std::string key = stringMember(*info, "Key");
  bool checked = info->contains("Checked") ? (*info)["Checked"].asBool(true) : true;
  std::string colour = stringMember(*info, "Color");
  std::string title = stringMember(*info, "Title");
  if (type == "IMAP" || type == "CalDAV") {
    if (auto account = readDictionary(FileSystem::join(accountFolder, "Info.plist"))) {
      std::string accountTitle = stringMember(*account, "Title");
      if (!accountTitle.empty()) title += formatString(" / %@", {accountTitle});
    }
  }

  std::unique_ptr<Calendar> calendar;
  if (type == "Birthday") {
    calendar = std::make_unique<BirthdaysCalendar>(key, checked, "", colour, addressBook());
  } else {
    calendar = std::make_unique<Calendar>(key, checked, "", colour);
    readCalendarFiles(folder, *calendar);
  }
  if (const PlistValue& initial = (*info)[kInitialSettingsKey]; initial.isDictionary())
    calendar->setInitialPreferences(initial.asDictionary());
  calendar->setDescription(title);
  addCalendar(std::move(calendar));
}

// --- nodes layout ---

void CalendarStore::enumerateCalendars(const PlistValue::Array& nodes) {
  // Groups are walked depth first, in place, with a stack of our own rather than the C stack.
  struct Level {
    const PlistValue::Array* nodes;
    std::size_t next;
  };
  std::vector<Level> stack{{&nodes, 0}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.nodes->size()) {
      stack.pop_back();
      continue;
    }
    const PlistValue& node = (*level.nodes)[level.next++];
    if (!node.isDictionary()) continue;
    if (stringMember(node, "Type") == kGroupNodeType) {
      stack.push_back({&node["Subnodes"].asArray(), 0});
      continue;
    }
    readNode(node);
  }
}

void CalendarStore::readNode(const PlistValue& node) {
  std::string key = stringMember(node, "Key");
  bool selection = node.contains("Selection") ? node["Selection"].asBool(false) : false;
  std::string sourceKey = stringMember(node, "SourceKey");
  std::string themeColour = stringMember(node, "ThemeColor");
  if (!isSafeSourceKey(sourceKey)) return;

  std::string folder = FileSystem::join(FileSystem::join(folder_, "Sources"),
                                        formatString("%@.calendar", {sourceKey}));
  auto info = readDictionary(FileSystem::join(folder, "Info.plist"));
  if (!info) return;

  std::unique_ptr<Calendar> calendar;
  if (stringMember(*info, "Type") == kNodesBirthdaysType) {
    calendar =
        std::make_unique<BirthdaysCalendar>(key, selection, sourceKey, themeColour, addressBook());
  } else {
    calendar = std::make_unique<Calendar>(key, selection, sourceKey, themeColour);
    queuedFiles_.push_back(
        {FileSystem::join(folder, "corestorage.ics"), calendar.get(), false, {}, std::nullopt, {}});
  }
  calendar->setDescription(stringMember(*info, "Title"));
  addCalendar(std::move(calendar));
}

// --- vdir layout ---

void CalendarStore::readVdirCalendar(const std::string& folder, const std::string& name) {
  std::string title = firstLineOf(FileSystem::join(folder, "displayname"));
  if (title.empty()) title = name;
  auto calendar =
      std::make_unique<Calendar>(name, true, "", vdirColour(FileSystem::join(folder, "color")));
  readCalendarFiles(folder, *calendar);
  calendar->setDescription(title);
  addCalendar(std::move(calendar));
}

void CalendarStore::readVdirCalendars() {
  FileInfo store = FileSystem::info(folder_);
  if (store.type == FileInfo::Type::Directory && FolderWalk::holdsFiles(folder_)) {
    walk_.visit(store);
    bool calendarFiles = false;
    const std::size_t calendarsBefore = calendarsByOrder_.size();
    // hidden folders (.git, sync state) are no calendars
    std::vector<std::pair<std::string, FileInfo>> names;
    std::vector<std::string> folders;
    for (std::string& name : FileSystem::listDirectory(folder_)) {
      if (name.front() == '.') continue;
      FileInfo info = FileSystem::info(FileSystem::join(folder_, name));
      if (info.type == FileInfo::Type::Directory)
        folders.push_back(FileSystem::join(folder_, name));
      names.emplace_back(std::move(name), info);
    }
    // The calendars' folders, listed ahead side by side for their walks below.
    walk_.listAhead(folders);
    queuedFiles_.reserve(queuedFiles_.size() + walk_.entriesListedAhead());
    for (const auto& [name, info] : names) {
      std::string folder = FileSystem::join(folder_, name);
      if (info.type == FileInfo::Type::Regular && extensionOf(name) == "ics") calendarFiles = true;
      if (info.type != FileInfo::Type::Directory || !walk_.visit(info)) continue;
      readVdirCalendar(folder, name);
    }
    // The folder of one calendar given as the store (vdirsyncer's calendar folder rather than
    // the one that holds them): read as a store of that one calendar.
    if (calendarFiles && calendarsByOrder_.size() == calendarsBefore) {
      std::string path = folder_;
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      std::string name = path.substr(path.rfind('/') + 1);
      if (name.empty()) name = path;
      readVdirCalendar(folder_, name);
    }
  }
  // The address book's birthdays calendar comes with the first folder store only.
  if (folder_ == location_.storePath && !location_.addressBookPath.empty() &&
      FileSystem::isDirectory(location_.addressBookPath))
    addCalendar(std::make_unique<BirthdaysCalendar>(std::string(kVdirBirthdaysKey), true, "", "",
                                                    addressBook()));
}

}  // namespace tw
