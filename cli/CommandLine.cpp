/*
 * Turns the program's arguments into one action and an exit status. run parses first, so a bad
 * argument ends the call before help, version or a command is looked at. It then prints help or
 * the version itself, hands the options to a command behind a guard that turns exceptions into
 * status 1, or sets wantsApplication and leaves the start to the caller. The caller may come back
 * with the same arguments through runAgenda, which parses them afresh because no options are kept
 * between the two calls.
 */
#include "cli/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/DefaultsStore.h"
#include "base/Resources.h"
#include "calendar/StoreLocation.h"
#include "cli/AgendaCommand.h"
#include "cli/CommandOptionTable.h"
#include "cli/CommandOptions.h"

namespace tw {

namespace {

// Both entry points report a failed parse through here, so the wording and the status 2 stay
// alike. A script can tell a mistyped command line (2) from a command stopped by an exception (1).
int usageError(const std::string& message) {
  std::fprintf(stderr, "tidewell: %s (see tidewell --help)\n", message.c_str());
  return 2;
}

// Nothing below is meant to throw; should something still do so, the command ends with a line
// on standard error instead of an abort.
int runGuarded(const CommandOptions& options,
               int (*command)(const CommandOptions&) = AgendaCommand::run) {
  try {
    return command(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tidewell: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "tidewell: unexpected error\n");
  }
  // Reached only from the two handlers, since the try block returns the command's own status.
  return 1;
}

}  // namespace

// Built at the first call and kept until the process ends, so the reference stays valid. The list
// of places is part of that text and is not looked up again later.
const std::string& CommandLine::usage() {
  static const std::string text =
      std::string(
          "Usage:\n"
          "  tidewell                      start the status-bar application (without a display: "
          "the agenda, as list)\n"
          "  tidewell list    [options]    upcoming occurrences, as the list view shows them\n"
          "  tidewell todos   [options]    the todos the todo panel lists, in its order\n"
          "  tidewell special [options]    the special events the special-events panel lists, in "
          "its order\n"
          "  tidewell calendars [options]  the calendars found in the store, in order, with their "
          "settings\n"
          "  tidewell render  [options] --out FILE.png [--width W] [--height H] [--scale S] "
          "[--font FAMILY]\n"
          "                                draw the timeline off-screen into a PNG file (1280 x "
          "400\n"
          "                                points at scale 1 unless given; with --follow, "
          "rewritten\n"
          "                                whenever the picture changes)\n"
          "  tidewell next    [options]    the running occurrence, or else the next one, for "
          "status bars\n"
          "                                (--format text|json|waybar, --no-all-day)\n"
          "  tidewell reminders [options]  the reminders of the look-ahead and when they fire\n"
          "  tidewell sources [options]    every calendar source: its kind, calendars, last "
          "reading and state\n"
          "  tidewell --window-mode MODE   ask the application for a window mode (0 normal window, "
          "2 "
          "on the desktop, 4 list view)\n"
          "  tidewell --preferences        open the running application's preferences window "
          "(starting it first when none runs)\n"
          "  tidewell --full-screen-view   show the running application's full-screen view, or "
          "take it away\n"
          "                                (for a key binding of the compositor or the desktop)\n"
          "  tidewell --quit               end the running application\n"
          "\n") +
      CommandOptionTable::helpText() +
      "\n"
      "Calendars: the sources set in the preferences (calendarStorePath, calendarSources);\n"
      "with none set, the first of the three folders that exists, KDE's calendar file and\n"
      "Evolution Data Server's calendars, and the demo calendars when none of them has one:\n" +
      places();
  return text;
}

std::string CommandLine::places() {
  std::string lines;
  for (const std::string& place : StoreLocation::defaultPlaces()) lines += "  " + place + "\n";
  return lines;
}

int CommandLine::run(const std::vector<std::string>& arguments, bool& wantsApplication,
                     Subcommand render, bool processEndsAfter,
                     DesktopCalendarService* desktopCalendars) {
  // Cleared before anything can return, so a usage error, help or a one-shot command cannot leave
  // the caller with an old true.
  wantsApplication = false;
  std::string error;
  auto options = CommandOptions::parse(arguments, error);
  if (!options) return usageError(error);
  // These two come from the caller and not from the arguments, so they have to be filled in after
  // the parse and before a command sees the options.
  options->processEndsAfter = processEndsAfter;
  options->desktopCalendars = desktopCalendars;
  // Help wins over version, and both win over the subcommand: "list --help" prints the whole usage
  // and lists nothing.
  if (options->help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("tidewell %s\n", Resources::version().c_str());
    return 0;
  }
  // Every subcommand only reads: the settings file stays as the user keeps it (only the
  // application, started without one, writes it).
  if (options->command != CommandOptions::Command::None) DefaultsStore::keepGlobalInMemory();
  switch (options->command) {
    case CommandOptions::Command::None:
      // The requests are tested in a fixed order and the first match answers: "--quit
      // --window-mode 4" gives only the message for --quit. Arguments with none of the three go on
      // to set wantsApplication even without a display; the caller then prints the agenda with
      // runAgenda.
      if (!hasDisplay()) {
        // The application's requests mean nothing in the terminal: no agenda in their place.
        if (options->asks("--quit")) {
          std::fprintf(stderr, "tidewell: Tidewell is not running\n");
          return 1;
        }
        if (options->asks("--full-screen-view")) {
          std::fprintf(stderr,
                       "tidewell: --full-screen-view needs a display to show the view on "
                       "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
          return 1;
        }
        if (options->asks("--window-mode")) {
          std::fprintf(stderr,
                       "tidewell: --window-mode needs a display to open a window on (DISPLAY is "
                       "not set)\n");
          return 1;
        }
      }
      wantsApplication = true;
      return 0;
    case CommandOptions::Command::Render:
      return runGuarded(*options, render);
    default:
      return runGuarded(*options);
  }
}

int CommandLine::runAgenda(const std::vector<std::string>& arguments, bool processEndsAfter,
                           DesktopCalendarService* desktopCalendars) {
  std::string error;
  auto options = CommandOptions::parse(arguments, error);
  if (!options) return usageError(error);
  options->processEndsAfter = processEndsAfter;
  options->desktopCalendars = desktopCalendars;
  // Replaces whatever the parse found, which is None for arguments without a subcommand.
  options->command = CommandOptions::Command::List;
  // run skips this step when no subcommand is given, because the application may write its
  // settings. Here the same arguments end in a listing, so it is made up for before the command
  // runs.
  DefaultsStore::keepGlobalInMemory();
  return runGuarded(*options);
}

bool CommandLine::hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as missing. Only the environment is read; no
    // connection to a display is tried.
    if (value && *value) return true;
  }
  return false;
}

}  // namespace tw
