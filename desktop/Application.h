// Application: starts Tidewell as a desktop application.
#pragma once

namespace tw {

// Runs the status-bar application with the command line's arguments (the program name first):
// --store, --layout and --contacts choose the calendar store as for the subcommands,
// --window-mode MODE asks for a window mode, and --quit ends a running Tidewell. A second start
// in the same session hands its request to the running one and returns. When the display cannot
// be opened it prints the agenda instead, as without a display. Answers the exit status.
class DesktopCalendarService;

// desktopCalendars: the desktop's calendar service, read when a source asks for it.
int runApplication(int argc, char** argv, DesktopCalendarService& desktopCalendars);

}  // namespace tw
