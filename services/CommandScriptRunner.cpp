#include "services/CommandScriptRunner.h"

#include "base/Log.h"
#include "services/CommandTemplate.h"

namespace tw {

CommandScriptRunner::CommandScriptRunner(CommandSource calendarCommand,
                                         CommandSource contactsCommand, Launcher& launcher)
    : calendarCommand_(std::move(calendarCommand)),
      contactsCommand_(std::move(contactsCommand)),
      launcher_(launcher) {}

void CommandScriptRunner::runScript(const ScriptRequest& request) {
  run({"calendarApplicationCommand", "text/calendar",
       "No calendar command is set: starting the default calendar application. Set "
       "\"calendarApplicationCommand\" in the preferences to show the item itself "
       "(placeholders {uid}, {calendar}, {kind}, {date}, {file}).",
       "No calendar command is set and no program is set to open calendar files. Set the "
       "calendar command in Tidewell's preferences (Commands) to show the item, for example "
       "with the placeholders {uid}, {calendar}, {kind}, {date} and {file}."},
      calendarCommand_ ? calendarCommand_() : std::string(),
      {{"uid", request.uid},
       {"calendar", request.calendarKey},
       {"kind", request.kind},
       {"date", request.date},
       {"file", request.file}});
}

void CommandScriptRunner::showPerson(const PersonRequest& request) {
  run({"contactsApplicationCommand", "text/vcard",
       "No contacts command is set: starting the default contacts application. Set "
       "\"contactsApplicationCommand\" in the preferences to show the person's card "
       "(placeholders {uid}, {file}, {name}).",
       "No contacts command is set and no program is set to open contact cards. Set the "
       "contacts command in Tidewell's preferences (Commands) to show the person, for example "
       "with the placeholders {uid}, {file} and {name}."},
      contactsCommand_ ? contactsCommand_() : std::string(),
      {{"uid", request.uid}, {"file", request.file}, {"name", request.name}});
}

void CommandScriptRunner::run(const Setting& setting, const std::string& commandText,
                              const std::map<std::string, std::string>& values) {
  CommandTemplate command = CommandTemplate::parse(commandText);
  if (!command.valid()) {
    NSLog(std::string(setting.key) + " is not run: " + command.error());
    cannotOpen("The command \"" + commandText + "\" is not run: " + command.error());
    return;
  }
  if (command.empty()) {
    NSLog(setting.noCommandMessage);
    if (!launcher_.openDefaultApplication(setting.contentType))
      cannotOpen(std::string(setting.noProgramMessage));
    return;
  }
  std::string whyNot;
  std::optional<std::vector<std::string>> arguments = command.expand(values, &whyNot);
  if (!arguments) {
    NSLog(std::string(setting.key) + " is not run: " + whyNot);
    cannotOpen("The command \"" + commandText + "\" is not run: " + whyNot);
    return;
  }
  if (!launcher_.run(*arguments))
    cannotOpen("The program \"" + arguments->front() + "\" of the command \"" + commandText +
               "\" cannot be started.");
}

void CommandScriptRunner::cannotOpen(const std::string& message) const {
  if (cannotOpen_) cannotOpen_(message);
}

}  // namespace tw
