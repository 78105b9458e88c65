// FiredAlarmStore: the alarms that have fired and the snoozed reminders, kept on disk so that no
// restart, re-read or second Tidewell fires one twice.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reminders/Reminder.h"

namespace tw {

// One file, "reminders" in the folder ($XDG_STATE_HOME/tidewell/ by default), one record a line:
// a fired alarm (its Reminder::key and when it fired) or a snoozed reminder (when it is due and
// what it shows). Every change is a transaction under an exclusive lock on "reminders.lock":
// the file is read again, changed and written whole to a temporary file renamed over it, so a
// second Tidewell sees the first one's records and the file is never half written. Fired records
// are forgotten eight days after their alarm. Lines that do not read are skipped, with one log
// line per reading of the file. Without a usable folder (one log line), the records live in
// memory for the session.
class FiredAlarmStore {
 public:
  // How long a fired record is kept after its alarm's time.
  static constexpr double kKeepSeconds = 8 * 86'400;

  explicit FiredAlarmStore(std::string folder = defaultFolder());

  // $XDG_STATE_HOME/tidewell (a relative XDG_STATE_HOME is ignored; default ~/.local/state).
  static std::string defaultFolder();
  const std::string& path() const { return path_; }

  // Whether the alarm has fired, as the file said at the last transaction (see refresh).
  bool hasFired(const std::string& key) const { return fired_.count(key) != 0; }
  // Reads the file again.
  void refresh();

  // Records the reminders as fired, and answers those that no one had recorded before (the
  // others were fired already, here or by another Tidewell).
  std::vector<Reminder> claim(const std::vector<Reminder>& reminders, double now);
  // Forgets that the reminders fired (their notification could not be shown).
  void release(const std::vector<Reminder>& reminders);

  // Snoozes: the reminder shows again at due.
  void snooze(const Reminder& reminder, double due);
  // The snoozes due at now or before, taken out of the file.
  std::vector<Reminder> takeDueSnoozes(double now);
  // When the next snooze is due, as of the last transaction.
  std::optional<double> nextSnoozeDue() const;

 private:
  struct Record {
    std::string key;
    double fireTime = 0;
  };
  struct Snooze {
    double due = 0;
    Reminder reminder;
  };
  struct Contents {
    std::vector<Record> fired;
    std::vector<Snooze> snoozes;
  };
  // Runs change on the file's contents under the lock and writes them back when it answers true.
  template <typename Change>
  void transaction(Change change);
  Contents read();
  bool write(const Contents& contents);
  void remember(const Contents& contents);

  std::string folder_;
  std::string path_;
  bool usable_ = true;
  Contents memory_;  // the contents when the folder cannot be used
  std::set<std::string> fired_;
  std::vector<Snooze> snoozes_;
};

}  // namespace tw
