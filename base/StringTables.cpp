/*
 * Answers text lookups by key from tables that are read from .strings files on first request and
 * then kept in memory. A lookup locks the shared map, has the table loaded if it is not there yet,
 * and falls back to the key itself when there is no entry. Loading walks the language's folders
 * from English to the most specific, so a later file replaces single entries and leaves the rest
 * in place.
 */
#include "base/StringTables.h"

#include <cstdlib>
#include <vector>

#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/Resources.h"
#include "base/StringsFile.h"

namespace tw {
namespace {

// Language folders and table names become parts of a path: only plain names are accepted.
bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == ' ' || c == '.';
    if (!ok) return false;
  }
  return name.find("..") == std::string_view::npos;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "en".
std::string languageOfLocale(std::string_view locale) {
  // Without a suffix `end` is npos, and substr then takes the whole text.
  std::size_t end = locale.find_first_of(".@");
  std::string_view language = locale.substr(0, end);
  if (language.empty() || language == "C" || language == "POSIX") return "en";
  return std::string(language);
}

// The folders to read, base first: "en", then "de", then "de_DE".
std::vector<std::string> languageFolders(const std::string& language) {
  // English comes first whatever the language, so a key that a translation lacks still finds its
  // English text. "en_GB" gives "en", "en_GB"; a name that is not plain gives "en" alone.
  std::vector<std::string> folders{"en"};
  if (!isPlainName(language)) return folders;
  std::size_t cut = language.find_first_of("_-");
  if (cut != std::string::npos && cut > 0) {
    std::string base = language.substr(0, cut);
    if (base != "en") folders.push_back(base);
  }
  if (language != folders.back() && language != "en") folders.push_back(language);
  return folders;
}

std::string fileNameOf(std::string_view table) {
  return table.empty() ? std::string("Default.strings") : std::string(table) + ".strings";
}

}  // namespace

StringTables& StringTables::Global() {
  static StringTables* tables = new StringTables(Resources::folder());  // lives for the run
  return *tables;
}

StringTables::StringTables(std::string resourcesFolder, std::string language)
    : resourcesFolder_(std::move(resourcesFolder)),
      language_(language.empty() ? languageFromEnvironment() : std::move(language)) {}

std::string StringTables::languageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is set and not empty decides, even when it yields "en": LC_ALL=C
    // wins over LANG=de_DE.
    if (value && *value) return languageOfLocale(value);
  }
  return "en";
}

void StringTables::loadTable(const std::string& table) const {
  // The caller holds mutex_. The table is entered before any check, so a refused name or an absent
  // file leaves an empty table: the lookup after loading finds it, and later requests do not go to
  // the disk again.
  auto& entries = tables_[table];
  if (!table.empty() && !isPlainName(table)) return;
  for (const std::string& folder : languageFolders(language_)) {
    std::string path = FileSystem::join(
        FileSystem::join(FileSystem::join(resourcesFolder_, "strings"), folder), fileNameOf(table));
    if (!FileSystem::exists(path)) continue;
    std::optional<std::string> bytes = FileSystem::readFile(path, 16u << 20);
    if (!bytes) {
      NSLog("Could not read the string table " + path);
      continue;
    }
    std::vector<std::string> problems;
    for (auto& [key, value] : StringsFile::parse(*bytes, &problems))
      entries.insert_or_assign(key, std::move(value));
    for (const auto& problem : problems)
      NSLog("Skipped a malformed entry of the string table " + path + ", " + problem);
  }
}

std::string StringTables::localized(std::string_view key, std::string_view table) const {
  std::lock_guard lock(mutex_);
  auto found = tables_.find(table);
  if (found == tables_.end()) {
    loadTable(std::string(table));
    found = tables_.find(table);
  }
  auto entry = found->second.find(key);
  return entry == found->second.end() ? std::string(key) : entry->second;
}

std::string localizedString(std::string_view key, std::string_view table) {
  return StringTables::Global().localized(key, table);
}

}  // namespace tw
