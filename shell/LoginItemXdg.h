// LoginItemXdg: the login item as an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/org.tidewell.Tidewell.desktop.
#pragma once

#include <string>

#include "shell/LoginItem.h"

namespace tw {

class DefaultsStore;

// Tidewell writes and removes only its own "org.tidewell.Tidewell.desktop" (the desktop entry's
// name); the "tidewell.desktop" that earlier versions wrote counts as its own too, is left in
// place while the setting is on and removed with the new one. An entry under another file name
// whose Exec runs the program (matched by the program's file name) counts as present and is never
// changed or removed: it is the user's own. An entry marked Hidden=true is switched off and does
// not count. When the folder cannot be read or written, nothing changes and one line is logged.
class LoginItemXdg : public LoginItem {
 public:
  static constexpr const char* kFileName = "org.tidewell.Tidewell.desktop";
  static constexpr const char* kEarlierFileName = "tidewell.desktop";

  // The entry of the running program in the user's autostart folder.
  explicit LoginItemXdg(DefaultsStore& defaults);
  // An entry in the given folder that starts the program at the given path (tests).
  LoginItemXdg(DefaultsStore& defaults, std::string folder, std::string programPath);

  // $XDG_CONFIG_HOME/autostart, with ~/.config standing in for an unset or relative variable.
  static std::string defaultFolder();
  // The running program's full path.
  static std::string runningProgramPath();

  void checkStartupItem() override;

  // Whether an entry that starts the program is in the folder (own or the user's).
  bool isPresent() const;
  // The text of Tidewell's own entry for a program path.
  static std::string entryText(const std::string& programPath);

 private:
  bool entryRunsProgram(const std::string& text) const;
  // Whether Tidewell's own entry of that file name is there and not switched off.
  bool ownEntryOn(const char* fileName) const;
  void removeOwnEntry(const char* fileName);
  void addEntry();
  void removeEntry();

  DefaultsStore& defaults_;
  std::string folder_;
  std::string programPath_;
  std::string programName_;
};

}  // namespace tw
