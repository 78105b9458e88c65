/*
 * Turns the argument list into checked options or one error line, in a single pass from left to
 * right. A leading word without a hyphen picks the subcommand, and that choice decides which of
 * the later options are taken. Options with a field of their own are stored there; the
 * application's requests and render's drawing options go into extra as plain words, where asks can
 * find them. The first error ends the parse, so a caller never gets half-filled options.
 */
#include "cli/CommandOptions.h"

#include <map>

#include "cli/CommandOptionTable.h"
#include "cli/DateTimeArgument.h"

namespace tw {

namespace {

// Lives until the process ends, which commandName needs for the pointer it returns. None has no
// word here, so it can only come from leaving the subcommand out.
const std::map<std::string, CommandOptions::Command, std::less<>>& commands() {
  static const std::map<std::string, CommandOptions::Command, std::less<>> table = {
      {"list", CommandOptions::Command::List},
      {"todos", CommandOptions::Command::Todos},
      {"special", CommandOptions::Command::Special},
      {"calendars", CommandOptions::Command::Calendars},
      {"render", CommandOptions::Command::Render},
      {"next", CommandOptions::Command::Next},
      {"reminders", CommandOptions::Command::Reminders},
      {"sources", CommandOptions::Command::Sources},
  };
  return table;
}

// Whether the table of options lists the option (render's own options are render's to check).
bool listed(std::string_view argument) {
  for (const auto& entry : CommandOptionTable::entries())
    if (argument == entry.name) return true;
  // The short form has no row of its own, so it is let through by hand.
  return argument == "-h";
}

}  // namespace

// Compares whole texts and converts no number, so "04" and "" give none, just as "1" and "3" do.
std::optional<int> CommandOptions::windowMode(std::string_view text) {
  if (text == "0") return 0;
  if (text == "2") return 2;
  if (text == "4") return 4;
  return std::nullopt;
}

// The words in extra include values, such as the 4 after --window-mode. They cannot pass for one
// of the application's options, since parse lets only 0, 2 or 4 in there.
bool CommandOptions::asks(std::string_view option) const {
  for (const std::string& word : extra)
    if (word == option) return true;
  return false;
}

// Searches the table by value, the reverse of what parse does. The pointer leads into a key of the
// static table and stays valid; None has no key and gives "".
const char* CommandOptions::commandName(Command command) {
  for (const auto& [name, value] : commands())
    if (value == command) return name.c_str();
  return "";
}

std::optional<CommandOptions> CommandOptions::parse(const std::vector<std::string>& arguments,
                                                    std::string& error) {
  CommandOptions options;
  std::size_t index = 0;
  // Only the first argument can name a subcommand: "--json list" leaves the command at None and
  // then fails on "list" as an unexpected argument. An empty first argument is kept from the look
  // at its first character and is refused in the loop.
  if (!arguments.empty() && !arguments[0].empty() && arguments[0][0] != '-') {
    auto found = commands().find(arguments[0]);
    if (found == commands().end()) {
      error = "unknown command '" + arguments[0] + "'";
      return std::nullopt;
    }
    options.command = found->second;
    index = 1;
  }

  for (; index < arguments.size(); ++index) {
    std::string argument = arguments[index];
    std::optional<std::string> inlineValue;
    // Cuts at the first equals sign, so "--store=a=b" gives the name --store and the value "a=b".
    // "--contacts=" carries an empty value, which counts as given.
    if (argument.rfind("--", 0) == 0) {
      auto equals = argument.find('=');
      if (equals != std::string::npos) {
        inlineValue = argument.substr(equals + 1);
        argument.resize(equals);
      }
    }
    // Moves index when it takes the next argument, so the loop does not see that word again; call
    // it once per option. The next word is taken whatever it looks like: "--contacts --json" makes
    // "--json" the path. On failure the error is already set, and the branches just return none.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (index + 1 < arguments.size()) return arguments[++index];
      error = "option '" + argument + "' needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& target) {
      if (inlineValue) {
        error = "option '" + argument + "' takes no value";
        return false;
      }
      target = true;
      return true;
    };

    // Every option is in the table --help and the man page are written from: one missing there
    // is not taken.
    if (options.command != Command::Render && !argument.empty() && argument[0] == '-' &&
        !listed(argument)) {
      // The table knows names but not which subcommand takes them: "list --width" gets past this
      // test and is refused by the last hyphen branch below. Render skips the test, so its unknown
      // options end up in extra.
      error = "unknown option '" + argument + "'";
      return std::nullopt;
    }

    if (argument == "--help" || argument == "-h") {
      if (!flag(options.help)) return std::nullopt;
    } else if (argument == "--version") {
      if (!flag(options.version)) return std::nullopt;
    } else if (argument == "--json") {
      if (!flag(options.json)) return std::nullopt;
    } else if (argument == "--follow") {
      if (!flag(options.follow)) return std::nullopt;
    } else if (argument == "--store") {
      auto text = value();
      if (!text) return std::nullopt;
      // A repeated --store adds a source in the order given, while a repeated --contacts, --layout
      // or --now replaces the earlier value.
      if (options.store.store)
        options.store.moreStores.push_back(*text);
      else
        options.store.store = *text;
    } else if (argument == "--contacts") {
      auto text = value();
      if (!text) return std::nullopt;
      options.store.contacts = *text;
    } else if (argument == "--layout") {
      auto text = value();
      if (!text) return std::nullopt;
      // The parsed layout serves only as a test; the request keeps the text.
      if (!StoreLocation::parseLayout(*text)) {
        error = "unknown layout '" + *text + "' (folder, nodes or vdir)";
        return std::nullopt;
      }
      options.store.layout = *text;
    } else if (argument == "--now") {
      auto text = value();
      if (!text) return std::nullopt;
      options.now = DateTimeArgument::parse(*text);
      if (!options.now) {
        error = "cannot read '" + *text +
                "' given to --now (ISO 8601, such as 2008-03-14T09:30:00 or 2008-03-14T08:30Z)";
        return std::nullopt;
      }
    } else if (options.command == Command::Next && argument == "--format") {
      auto text = value();
      if (!text) return std::nullopt;
      if (*text != "text" && *text != "json" && *text != "waybar") {
        error = "unknown format '" + *text + "' (text, json or waybar)";
        return std::nullopt;
      }
      options.format = *text;
    } else if (options.command == Command::Next && argument == "--no-all-day") {
      if (!flag(options.withoutAllDay)) return std::nullopt;
    } else if (options.command == Command::None && argument == "--window-mode") {
      // The desktop application's own options (shell/Application.cpp acts on them).
      auto text = value();
      if (!text) return std::nullopt;
      if (!windowMode(*text)) {
        error = "--window-mode takes 0, 2 or 4, not '" + *text + "'";
        return std::nullopt;
      }
      options.extra.insert(options.extra.end(), {argument, *text});
    } else if (options.command == Command::None &&
               (argument == "--quit" || argument == "--preferences" ||
                argument == "--full-screen-view")) {
      // The same refusal as in flag, written out because these options have no bool field to set.
      if (inlineValue) {
        error = "option '" + argument + "' takes no value";
        return std::nullopt;
      }
      options.extra.push_back(argument);
    } else if (options.command == Command::Render && argument.rfind("--", 0) == 0) {
      // Drawing options belong to the renderer, which checks them.
      options.extra.push_back(arguments[index]);
      // The argument is passed on as it was written, with its "=value" if it had one. Otherwise a
      // following word that does not begin with two hyphens goes along as its value: "--width 800"
      // adds two words, and "--out -" keeps its single hyphen.
      if (!inlineValue && index + 1 < arguments.size() && arguments[index + 1].rfind("--", 0) != 0)
        options.extra.push_back(arguments[++index]);
    } else if (!argument.empty() && argument[0] == '-') {
      error = "unknown option '" + argument + "'";
      return std::nullopt;
    } else {
      error = "unexpected argument '" + argument + "'";
      return std::nullopt;
    }
  }

  if (options.follow && options.command != Command::None && options.command != Command::List &&
      options.command != Command::Special && options.command != Command::Next &&
      options.command != Command::Render) {
    error = "--follow works with list, special, next and render only";
    return std::nullopt;
  }
  return options;
}

}  // namespace tw
