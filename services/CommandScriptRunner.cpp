/*
 * Turns a request to show an item or a person into a program run with arguments or the start of a
 * default application. Both entry points pass a setting's texts, the command text and the
 * request's values to one shared routine, which asks the static planner what to do and acts on the
 * answer through the launcher. Planning starts nothing, so a command can be previewed with the
 * same outcome. Failures go as a message to the handler, if one is set.
 */
#include "services/CommandScriptRunner.h"

#include "base/Log.h"
#include "services/CommandTemplate.h"

namespace tw {

CommandScriptRunner::CommandScriptRunner(CommandSource calendarCommand,
                                         CommandSource contactsCommand, Launcher& launcher)
    : calendarCommand_(std::move(calendarCommand)),
      contactsCommand_(std::move(contactsCommand)),
      launcher_(launcher) {}

// These names and the keys in calendarValues have to stay the same set: a listed name without a
// value would reach the program as written, braces included.
const std::vector<std::string>& CommandScriptRunner::calendarPlaceholders() {
  static const std::vector<std::string> names{"uid", "calendar", "kind", "date", "file"};
  return names;
}

const std::vector<std::string>& CommandScriptRunner::contactsPlaceholders() {
  static const std::vector<std::string> names{"uid", "file", "name"};
  return names;
}

CommandScriptRunner::Values CommandScriptRunner::calendarValues(const ScriptRequest& request) {
  return {{"uid", request.uid},
          {"calendar", request.calendarKey},
          {"kind", request.kind},
          {"date", request.date},
          {"file", request.file}};
}

CommandScriptRunner::Values CommandScriptRunner::contactsValues(const PersonRequest& request) {
  return {{"uid", request.uid}, {"file", request.file}, {"name", request.name}};
}

CommandScriptRunner::Plan CommandScriptRunner::plan(std::string_view commandText,
                                                    const Values& values) {
  Plan plan;
  CommandTemplate command = CommandTemplate::parse(commandText);
  // Validity is tested before emptiness: a failed parse clears its words, so an unclosed quote
  // would otherwise pass for no command and start the default application.
  if (!command.valid()) {
    plan.whyNot = command.error();
    return plan;
  }
  if (command.empty()) {
    plan.kind = Plan::Kind::DefaultApplication;
    return plan;
  }
  // For example, "show {file}" with the file "/tmp/a.ics" gives the two arguments "show" and
  // "/tmp/a.ics". On failure the plan is still Refused, its initial kind.
  std::optional<std::vector<std::string>> arguments = command.expand(values, &plan.whyNot);
  if (!arguments) return plan;
  plan.kind = Plan::Kind::Run;
  plan.arguments = std::move(*arguments);
  return plan;
}

void CommandScriptRunner::runScript(const ScriptRequest& request) {
  // The texts are literals, so the string views in this temporary Setting stay valid. A source
  // that is not set counts as an empty command, since calling an empty std::function would throw.
  run({"calendarApplicationCommand", "text/calendar",
       "No calendar command is set: starting the default calendar application. Set "
       "\"calendarApplicationCommand\" in the preferences to show the item itself "
       "(placeholders {uid}, {calendar}, {kind}, {date}, {file}).",
       "No calendar command is set and no program is set to open calendar files. Set the "
       "calendar command in Tidewell's preferences (the Store tab) to show the item, for example "
       "with the placeholders {uid}, {calendar}, {kind}, {date} and {file}."},
      calendarCommand_ ? calendarCommand_() : std::string(), calendarValues(request));
}

void CommandScriptRunner::showPerson(const PersonRequest& request) {
  run({"contactsApplicationCommand", "text/vcard",
       "No contacts command is set: starting the default contacts application. Set "
       "\"contactsApplicationCommand\" in the preferences to show the person's card "
       "(placeholders {uid}, {file}, {name}).",
       "No contacts command is set and no program is set to open contact cards. Set the "
       "contacts command in Tidewell's preferences (the Store tab) to show the person, for example "
       "with the placeholders {uid}, {file} and {name}."},
      contactsCommand_ ? contactsCommand_() : std::string(), contactsValues(request));
}

void CommandScriptRunner::run(const Setting& setting, const std::string& commandText,
                              const Values& values) {
  Plan planned = plan(commandText, values);
  switch (planned.kind) {
    case Plan::Kind::Refused:
      NSLog(std::string(setting.key) + " is not run: " + planned.whyNot);
      cannotOpen("The command \"" + commandText + "\" is not run: " + planned.whyNot);
      return;
    case Plan::Kind::DefaultApplication:
      NSLog(setting.noCommandMessage);
      if (!launcher_.openDefaultApplication(setting.contentType))
        cannotOpen(std::string(setting.noProgramMessage));
      return;
    case Plan::Kind::Run:
      // front() exists here: expand refuses a command without words, so a Run plan holds at least
      // the program.
      if (!launcher_.run(planned.arguments))
        cannotOpen("The program \"" + planned.arguments.front() + "\" of the command \"" +
                   commandText + "\" cannot be started.");
      return;
  }
}

void CommandScriptRunner::cannotOpen(const std::string& message) const {
  if (cannotOpen_) cannotOpen_(message);
}

}  // namespace tw
