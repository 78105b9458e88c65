/*
 * Brings the user's autostart folder in line with the kStartsAtLogin setting. checkStartupItem
 * compares the setting with isPresent, which looks for the two file names this class owns and then
 * for any other desktop entry that runs the program, and calls addEntry or removeEntry only when
 * they differ. A new entry is written to a temporary file and renamed into place. Removal touches
 * only the two owned names, so an entry the user made under another name stays.
 */
#include "shell/LoginItemXdg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "preferences/PreferenceKeys.h"
#include "services/CommandTemplate.h"

namespace tw {
namespace {

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The value of a key of the [Desktop Entry] group, or "" when absent.
std::string desktopEntryValue(const std::string& text, std::string_view key) {
  // Reads line by line and answers with the first match.
  bool inEntry = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Keys of other groups, such as "[Desktop Action New]", are passed over even when their
      // names match.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // The whole name has to match, so "Name[de]" is not taken for "Name".
    if (name != key) continue;
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // Spaces around the '=' are gone by now, but trailing ones stay in the value.
    return std::string(value);
  }
  return {};
}

// An Exec argument quoted as desktop entries quote them, when it needs quoting: inside double
// quotes '"', '`', '$' and '\\' take a backslash, which the file's string form writes doubled;
// '%' is written "%%".
std::string execArgument(const std::string& argument) {
  // An empty argument has to be quoted, or it would vanish from the command line.
  bool plain = !argument.empty();
  for (char c : argument)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+", c))) plain = false;
  if (plain) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    // One backslash becomes four in the file and '$' becomes two backslashes and '$', since the
    // file's string form and the quoting are undone one after the other.
    if (c == '\\')
      quoted += "\\\\\\\\";
    else if (c == '"' || c == '`' || c == '$')
      quoted += std::string("\\\\") + c;
    else if (c == '%')
      quoted += "%%";
    else
      quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

LoginItemXdg::LoginItemXdg(DefaultsStore& defaults)
    : LoginItemXdg(defaults, defaultFolder(), runningProgramPath()) {}

LoginItemXdg::LoginItemXdg(DefaultsStore& defaults, std::string folder, std::string programPath)
    : defaults_(defaults),
      folder_(std::move(folder)),
      programPath_(std::move(programPath)),
      programName_(baseName(programPath_)) {}

std::string LoginItemXdg::defaultFolder() {
  // Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to .config
  // in the home folder.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config && config[0] == '/'
                         ? std::string(config)
                         : FileSystem::join(FileSystem::homeFolder(), ".config");
  return FileSystem::join(base, "autostart");
}

std::string LoginItemXdg::runningProgramPath() {
  std::error_code error;
  // The link leads to the running executable. If it cannot be read, the bare name is used, which
  // the desktop has to find on its search path.
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("tidewell") : path.string();
}

std::string LoginItemXdg::entryText(const std::string& programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tidewell\n"
         "Comment=Upcoming events on a timeline that moves with the clock\n"
         "Exec=" +
         execArgument(programPath) +
         "\n"
         "Icon=tidewell\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool LoginItemXdg::entryRunsProgram(const std::string& text) const {
  if (desktopEntryValue(text, "Hidden") == "true") return false;
  CommandTemplate exec = CommandTemplate::parse(desktopEntryValue(text, "Exec"));
  if (!exec.valid() || exec.empty()) return false;
  // Compares file names without folders, so an entry for a copy installed elsewhere counts too.
  // Only the first word is looked at: a wrapper such as "sh -c tidewell" does not count.
  return baseName(exec.words().front()) == programName_;
}

bool LoginItemXdg::ownEntryOn(const char* fileName) const {
  std::string own = FileSystem::join(folder_, fileName);
  struct stat status {};
  // lstat does not follow links, so a dangling link under our name still counts as a file that is
  // there.
  if (::lstat(own.c_str(), &status) != 0) return false;
  // Our own entry, unless it was switched off (Hidden=true).
  auto text = FileSystem::readFile(own, 1 << 16);
  // An entry that cannot be read is taken as switched on. One with Hidden=true counts as absent,
  // so with the setting on it can be replaced by a fresh entry.
  return !text || desktopEntryValue(*text, "Hidden") != "true";
}

bool LoginItemXdg::isPresent() const {
  if (ownEntryOn(kFileName) || ownEntryOn(kEarlierFileName)) return true;
  for (const std::string& name : FileSystem::listDirectory(folder_)) {
    // The owned names were judged above.
    if (name == kFileName || name == kEarlierFileName || !endsWith(name, ".desktop")) continue;
    auto text = FileSystem::readFile(FileSystem::join(folder_, name), 1 << 16);
    if (text && entryRunsProgram(*text)) return true;
  }
  return false;
}

void LoginItemXdg::checkStartupItem() {
  if (!FileSystem::exists(folder_) && !defaults_.boolForKey(kStartsAtLogin)) return;
  // Without read access the search would find nothing, and an entry of the user's could be missed
  // and doubled.
  if (FileSystem::exists(folder_) && ::access(folder_.c_str(), R_OK | X_OK) != 0) {
    NSLog("The autostart folder " + folder_ + " cannot be read: the login item is left as it is.");
    return;
  }
  bool wanted = defaults_.boolForKey(kStartsAtLogin);
  bool present = isPresent();
  if (wanted && !present) addEntry();
  if (!wanted && present) removeEntry();
}

void LoginItemXdg::addEntry() {
  // A line break would end the Exec line early and turn the rest of the path into lines of its
  // own.
  if (programPath_.find_first_of("\n\r") != std::string::npos) {
    NSLog("The program's path has a line break: no login item is written.");
    return;
  }
  std::error_code error;
  // An error is not looked at here; a folder that could not be made shows up when the file is
  // opened.
  std::filesystem::create_directories(folder_, error);
  std::string own = FileSystem::join(folder_, kFileName);
  // In the same folder as the target, so the rename stays within one file system and swaps the
  // entry in one step.
  std::string temporary = own + ".tmp-" + std::to_string(::getpid());
  // O_EXCL makes the open fail if the name already exists, so no existing file is written through.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    NSLog("The login item cannot be written in " + folder_ + ": " + std::strerror(errno) + ".");
    return;
  }
  std::string text = entryText(programPath_);
  // A short write counts as a failure.
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The call stands left of &&, here and for close, so both run even after a failed write and the
  // descriptor is not leaked.
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), own.c_str()) != 0) {
    NSLog("The login item cannot be written in " + folder_ + ": " + std::strerror(errno) + ".");
    ::unlink(temporary.c_str());
  }
}

void LoginItemXdg::removeEntry() {
  struct stat status {};
  bool own = false;
  // Either name is enough. If neither exists, isPresent found an entry under another name.
  for (const char* name : {kFileName, kEarlierFileName})
    if (::lstat(FileSystem::join(folder_, name).c_str(), &status) == 0) own = true;
  if (!own) {
    // Only an entry of the user's own starts the program; it is theirs to remove.
    NSLog("Tidewell starts at login through an autostart entry of your own in " + folder_ +
          "; it is left as it is.");
    return;
  }
  removeOwnEntry(kFileName);
  removeOwnEntry(kEarlierFileName);
}

void LoginItemXdg::removeOwnEntry(const char* fileName) {
  std::string own = FileSystem::join(folder_, fileName);
  struct stat status {};
  // Usually just one of the two names exists, so a missing file is no error.
  if (::lstat(own.c_str(), &status) != 0) return;
  // Unlinking a symbolic link removes the link and leaves its target alone.
  if (::unlink(own.c_str()) != 0)
    NSLog("The login item " + own + " cannot be removed: " + std::strerror(errno) + ".");
}

}  // namespace tw
