// HousekeepingCommands: the status menu's commands that are not window modes: the calendar
// application, the manual, the web site and mail to the developer.
#pragma once

#include <string>

namespace tw {

class DefaultsStore;
class Launcher;
class OpenFailureNotice;
class WindowService;

class HousekeepingCommands {
 public:
  // failures (not owned; none: a beep only) tells the user when the calendar program or the
  // manual cannot be opened.
  HousekeepingCommands(DefaultsStore& defaults, Launcher& launcher, WindowService& windows,
                       OpenFailureNotice* failures = nullptr)
      : defaults_(defaults), launcher_(launcher), windows_(windows), failures_(failures) {}

  // The calendar application command's words, leaving out every word that holds a placeholder
  // (there is no item to show); with no command set, the desktop's default program for
  // text/calendar. Nothing ever runs through a shell.
  void openiCalAction();
  // The HTML manual among the resources in the browser; when there is none or no browser opens
  // it, the failure notice says so (a beep without one).
  void showManualAction();
  // The web site in the browser (an http or https address only).
  void goToWebSiteAction();
  // A new message to the developer's address with the subject "Tidewell Message".
  void emailDeveloperAction();

  // The manual's file, or "" when there is none.
  static std::string manualPath(const std::string& resources);
  // "mailto:" with the address percent-encoded (so it cannot add fields of its own) and the
  // subject; "" for an address that is no single mail address.
  static std::string mailLink(const std::string& address);
  // Whether the address is an http or https address that a browser may open.
  static bool isWebAddress(const std::string& address);

 private:
  void failed(const char* kind, const std::string& title, const std::string& message);

  DefaultsStore& defaults_;
  Launcher& launcher_;
  WindowService& windows_;
  OpenFailureNotice* failures_;
};

}  // namespace tw
