// HousekeepingCommands: the status menu's commands that are not window modes: the calendar
// application, the manual, the web site and mail to the developer.
#pragma once

#include <string>

namespace tw {

class DefaultsStore;
class Launcher;
class WindowService;

class HousekeepingCommands {
 public:
  HousekeepingCommands(DefaultsStore& defaults, Launcher& launcher, WindowService& windows)
      : defaults_(defaults), launcher_(launcher), windows_(windows) {}

  // The calendar application command's words, leaving out every word that holds a placeholder
  // (there is no item to show); with no command set, the desktop's default program for
  // text/calendar. Nothing ever runs through a shell.
  void openiCalAction();
  // The HTML manual among the resources in the browser; nothing when there is none, a beep when
  // it cannot be opened.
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
  DefaultsStore& defaults_;
  Launcher& launcher_;
  WindowService& windows_;
};

}  // namespace tw
