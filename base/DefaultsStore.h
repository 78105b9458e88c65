// DefaultsStore: the per-user defaults (registered defaults under stored values), kept in a plist.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Colour.h"
#include "base/PropertyList.h"

namespace tw {

class DefaultsStore {
 public:
  // The store at $XDG_CONFIG_HOME/tidewell/preferences.plist (default ~/.config).
  static DefaultsStore& Global();
  static std::string defaultPath();
  // From now on the global store reads the settings file but never writes nor moves it (the
  // commands that only read): what the run sets or registers lives in memory.
  static void keepGlobalInMemory();

  // A store persisted at path; an empty path keeps it in memory only (tests). A store that only
  // reads takes in the file at path but never writes it, moves it or makes its lock file.
  explicit DefaultsStore(std::string path = {}, bool onlyReads = false);
  ~DefaultsStore();
  DefaultsStore(const DefaultsStore&) = delete;
  DefaultsStore& operator=(const DefaultsStore&) = delete;

  const std::string& path() const { return path_; }
  bool onlyReads() const { return onlyReads_; }

  // Registered values answer when nothing is stored under a key; they are never written.
  void registerDefaults(const PlistValue::Dictionary& defaults);

  // The stored value, else the registered one, else none.
  PlistValue objectForKey(std::string_view key) const;
  long long integerForKey(std::string_view key) const;  // 0 when absent
  bool boolForKey(std::string_view key) const;          // false when absent
  float floatForKey(std::string_view key) const;        // 0 when absent
  std::optional<std::string> stringForKey(std::string_view key) const;
  std::optional<std::string> dataForKey(std::string_view key) const;
  PlistValue::Dictionary dictionaryForKey(std::string_view key) const;  // empty when absent
  // The archived colour under the key, or none when absent or not a colour archive.
  std::optional<Colour> colourForKey(std::string_view key) const;

  // Writes go to memory and then to disk (atomically, under the file lock, merged with what
  // other processes wrote: only the keys this process set or removed are replaced, and under
  // "pData10" only the calendar records it set or removed).
  void setObject(std::string_view key, PlistValue value);
  void setInteger(std::string_view key, long long value);
  void setBool(std::string_view key, bool value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);
  void setColour(std::string_view key, const Colour& colour);
  void removeObject(std::string_view key);

  // Writes pending changes now and re-reads what other processes wrote; false when the file
  // could not be written. A preferences file that is there but cannot be opened (another
  // user's, a dangling symbolic link) is never written over nor moved: its defaults answer and
  // changes last for the run. A file that was read and did not parse is kept aside as
  // "<file>.corrupt". A symbolic link stays one: the file it leads to is replaced. Each kind of
  // failure is logged once per run.
  bool synchronize();
  // Why the preferences file cannot be opened; "" when it can (or does not exist).
  const std::string& cannotOpen() const { return cannotOpen_; }

  // While writes are deferred, changes are kept in memory (and observers told at once) until the
  // next synchronize() or the end of deferring, which writes them: a control dragged live sets its
  // key many times a second.
  void setDefersWrites(bool defer);
  bool defersWrites() const { return defersWrites_; }

  // Calls the handler after every change of the key made through this store.
  using Observer = std::function<void(std::string_view key)>;
  int observe(std::string_view key, Observer observer);
  void stopObserving(int token);

 private:
  void load();
  bool save(bool reread);
  void changed(std::string_view key);
  void logOnce(const std::string& message);
  // What is on disk with this process's changes laid over it.
  PlistValue::Dictionary mergedWith(PlistValue::Dictionary disk) const;
  // Remembers which calendar records under "pData10" differ between two values of the key.
  void noteCalendarRecords(const PlistValue& before, const PlistValue& after);

  std::string path_;
  PlistValue::Dictionary registered_;
  PlistValue::Dictionary stored_;
  std::set<std::string, std::less<>> touchedKeys_;             // set or removed by this process
  std::set<std::string, std::less<>> touchedCalendarRecords_;  // inside "pData10"
  struct Observation {
    int token;
    std::string key;
    Observer observer;
  };
  std::vector<Observation> observers_;
  int nextToken_ = 1;
  bool defersWrites_ = false;
  bool onlyReads_ = false;
  std::string cannotOpen_;
  std::set<std::string, std::less<>> loggedWordings_;
};

}  // namespace tw
