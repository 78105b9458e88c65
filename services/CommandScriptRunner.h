// CommandScriptRunner: shows items and people by running the user's command lines, without a shell.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/Launcher.h"
#include "services/ScriptRunner.h"

namespace tw {

class CommandScriptRunner : public ScriptRunner {
 public:
  // The command texts are read at each use ("" when none is set).
  using CommandSource = std::function<std::string()>;
  CommandScriptRunner(CommandSource calendarCommand, CommandSource contactsCommand,
                      Launcher& launcher);

  // Runs the calendar command with {uid}, {calendar}, {kind}, {date} and {file} replaced, each
  // inside its own argument. With no command, the default application for text/calendar is
  // started without a file (given the event's file, most calendar programs import it again).
  // A command that does not parse, or whose whole-argument placeholder would start with '-',
  // runs nothing; either way one log line says why.
  void runScript(const ScriptRequest& request) override;
  // The same with the contacts command and {uid}, {file} and {name}; with none, the default
  // application for text/vcard without a file.
  void showPerson(const PersonRequest& request) override;

  // Told, besides the log line, whenever a double click opens nothing: no command and no
  // default program, a command that cannot be read or run, or whose program cannot be started.
  // The message says why and what to set.
  using CannotOpen = std::function<void(const std::string& message)>;
  void setCannotOpen(CannotOpen cannotOpen) { cannotOpen_ = std::move(cannotOpen); }

  using Values = std::map<std::string, std::string>;
  // The placeholders of each command, by name, in the order they are listed to the user.
  static const std::vector<std::string>& calendarPlaceholders();
  static const std::vector<std::string>& contactsPlaceholders();
  // The placeholders' values for a request, under those names.
  static Values calendarValues(const ScriptRequest& request);
  static Values contactsValues(const PersonRequest& request);

  // What a command text does with those values: start the default program (no command), run
  // a program with its arguments (one element each, passed without a shell), or nothing (the
  // command cannot be read, or a value would be taken for an option: whyNot says why).
  // runScript and showPerson follow it; the preferences window shows it.
  struct Plan {
    enum class Kind { DefaultApplication, Run, Refused };
    Kind kind = Kind::Refused;
    std::vector<std::string> arguments;
    std::string whyNot;
  };
  static Plan plan(std::string_view commandText, const Values& values);

 private:
  struct Setting {
    std::string_view key;          // the preference holding the command
    std::string_view contentType;  // whose default application stands in for no command
    std::string_view noCommandMessage;
    std::string_view noProgramMessage;  // no command and no default program either
  };
  void cannotOpen(const std::string& message) const;
  void run(const Setting& setting, const std::string& commandText, const Values& values);

  CommandSource calendarCommand_, contactsCommand_;
  Launcher& launcher_;
  CannotOpen cannotOpen_;
};

}  // namespace tw
