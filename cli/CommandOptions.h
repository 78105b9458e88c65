// CommandOptions: the subcommand and options of tidewell's command line, parsed and checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/StoreLocation.h"

namespace tw {

class DesktopCalendarService;

struct CommandOptions {
  enum class Command { None, List, Todos, Special, Calendars, Render, Next, Reminders, Sources };

  Command command = Command::None;
  StoreLocation::Request store;    // --store (any number), --layout, --contacts
  std::optional<double> now;       // --now, seconds since 1970
  bool json = false;               // --json
  bool follow = false;             // --follow
  std::string format;              // next's --format: "text" (the default), "json" or "waybar"
  bool withoutAllDay = false;      // next's --no-all-day: all-day occurrences left out
  bool help = false;               // --help (or -h)
  bool version = false;            // --version
  std::vector<std::string> extra;  // options of other subcommands (render's --out, --width, ...)
  // Not an option: the program's own main sets it, whose process ends right after the command.
  // A one-shot command then leaves its reading of the store for the system to take back.
  bool processEndsAfter = false;
  // Not an option either: the desktop's calendar service, which the program's main gives (none:
  // not read).
  DesktopCalendarService* desktopCalendars = nullptr;

  // Answers the options, or none with a one-line message in error (a usage error).
  static std::optional<CommandOptions> parse(const std::vector<std::string>& arguments,
                                             std::string& error);
  static const char* commandName(Command command);
  // The window modes --window-mode takes: 0, 2 and 4; none for any other text.
  static std::optional<int> windowMode(std::string_view text);
  // Whether the application's option (--quit, --window-mode) was given.
  bool asks(std::string_view option) const;
};

}  // namespace tw
