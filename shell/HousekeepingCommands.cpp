/*
 * Carries out menu commands by turning a setting or a resource path into an argument list or an
 * address for the launcher. The calendar and manual commands report a failed start through failed,
 * which uses the notice or else beeps. The web and mail commands check their address first, log
 * and beep when it is malformed, and do nothing when it is empty.
 */
#include "shell/HousekeepingCommands.h"

#include <cctype>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/Resources.h"
#include "base/StringTables.h"
#include "preferences/PreferenceKeys.h"
#include "services/CommandTemplate.h"
#include "services/Launcher.h"
#include "shell/OpenFailureNotice.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

// Works on bytes, so a space becomes "%20" and a UTF-8 "é" (C3 A9) becomes "%C3%A9". The unsigned
// type keeps c >> 4 within the 16 hex digits. A '/' is encoded too, which is why showManualAction
// passes one path segment at a time.
std::string percentEncoded(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@' || c == '+') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

void HousekeepingCommands::openiCalAction() {
  std::string text = defaults_.stringForKey(kCalendarApplicationCommand).value_or("");
  CommandTemplate command = CommandTemplate::parse(text);
  if (!command.valid()) {
    NSLog("The calendar application command cannot be read: " + command.error());
    windows_.beep();
    return;
  }
  // The words "cal", "--open" and "{uid}" leave "cal --open". A word with only one of the two
  // braces is kept.
  std::vector<std::string> argv;
  for (const std::string& word : command.words())
    if (word.find('{') == std::string::npos || word.find('}') == std::string::npos)
      argv.push_back(word);
  // A command made up of nothing but placeholder words also ends here and is treated like an unset
  // one.
  if (argv.empty()) {
    if (!launcher_.openDefaultApplication("text/calendar"))
      failed(OpenFailureNotice::kCalendar, localizedString("No calendar program"),
             "No calendar command is set and no program is set to open calendar files. Set the "
             "calendar command in Tidewell's preferences (the Store tab).");
    return;
  }
  if (!launcher_.run(argv))
    failed(OpenFailureNotice::kCalendar, localizedString("No calendar program"),
           "The program \"" + argv.front() + "\" of the calendar command cannot be started.");
}

void HousekeepingCommands::failed(const char* kind, const std::string& title,
                                  const std::string& message) {
  if (failures_)
    failures_->tell(kind, title, message);
  else
    windows_.beep();
}

std::string HousekeepingCommands::manualPath(const std::string& resources) {
  std::string path = FileSystem::join(FileSystem::join(resources, "manual"), "index.html");
  // Anything but a regular file, such as a folder of that name, counts as no manual.
  return FileSystem::info(path).type == FileInfo::Type::Regular ? path : std::string();
}

void HousekeepingCommands::showManualAction() {
  std::string path = manualPath(Resources::folder());
  if (path.empty()) {
    failed(OpenFailureNotice::kManual, localizedString("The manual cannot be opened"),
           "The manual is not installed (looked in " +
               FileSystem::join(Resources::folder(), "manual") + ").");
    return;
  }
  // The path as a file address: only the characters an address may hold stay as they are.
  std::string address = "file://";
  for (std::size_t start = 0; start < path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    address += percentEncoded(std::string_view(path).substr(start, slash - start));
    if (slash < path.size()) address += '/';
    start = slash + 1;
  }
  if (!launcher_.openURL(address))
    failed(OpenFailureNotice::kManual, localizedString("The manual cannot be opened"),
           "No web browser could be started to show the manual. It is the file " + path + ".");
}

bool HousekeepingCommands::isWebAddress(const std::string& address) {
  auto startsWith = [&](std::string_view prefix) {
    if (address.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  // Spaces and control characters are refused anywhere in the address; bytes above 0x7F pass.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F) return false;
  return startsWith("https://") || startsWith("http://");
}

void HousekeepingCommands::goToWebSiteAction() {
  std::string address = defaults_.stringForKey(kWebSiteAddress).value_or("");
  if (address.empty()) return;
  if (!isWebAddress(address)) {
    NSLog("The web site address \"" + address + "\" is no http or https address.");
    windows_.beep();
    return;
  }
  if (!launcher_.openURL(address)) windows_.beep();
}

std::string HousekeepingCommands::mailLink(const std::string& address) {
  auto at = address.find('@');
  // Exactly one '@' with text on both sides: "a@b" passes, while "a@", "@b" and "a@b@c" give "".
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string::npos)
    return {};
  // Characters that could separate recipients or begin header fields are refused outright, before
  // the encoding.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F || c == '?' || c == '&' || c == ',' || c == '<' || c == '>')
      return {};
  return "mailto:" + percentEncoded(address) + "?subject=Tidewell%20Message";
}

void HousekeepingCommands::emailDeveloperAction() {
  std::string address = defaults_.stringForKey(kDeveloperMailAddress).value_or("");
  if (address.empty()) return;
  std::string link = mailLink(address);
  if (link.empty()) {
    NSLog("The developer's mail address \"" + address + "\" is no mail address.");
    windows_.beep();
    return;
  }
  if (!launcher_.openURL(link)) windows_.beep();
}

}  // namespace tw
