// StringTables: the program's localised texts, looked up by key in "Localised" or the default
// table.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tw {

class StringTables {
 public:
  // Tables of the locale's language from the resources folder, English as the base.
  static StringTables& Global();

  // Loads "<resources>/strings/<language>/<table>.strings" over "<resources>/strings/en/...".
  // The default table is the file "Default.strings". With no language, the locale's (LC_ALL,
  // LC_MESSAGES, LANG): "de_DE.UTF-8" reads "en", then "de", then "de_DE", each over the last.
  explicit StringTables(std::string resourcesFolder, std::string language = {});

  // The locale's language as a folder name ("de_DE"), "en" for the C locale or none.
  static std::string languageFromEnvironment();
  const std::string& language() const { return language_; }

  // The text for the key in the table ("" is the default table); the key itself when missing.
  std::string localized(std::string_view key, std::string_view table = {}) const;

 private:
  void loadTable(const std::string& table) const;
  std::string resourcesFolder_;
  std::string language_;
  mutable std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>
      tables_;
  mutable std::mutex mutex_;
};

// Lookup in the shared tables: NSLocalizedStringFromTable(key, table).
std::string localizedString(std::string_view key, std::string_view table = {});

}  // namespace tw
