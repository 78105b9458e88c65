// OpenFailureNotice: tells the user in a small dialog, once per session and kind, that nothing
// could be opened (no calendar command and no default program, no browser for the manual).
#pragma once

#include <set>
#include <string>

namespace tw {

class WindowService;

class OpenFailureNotice {
 public:
  // The kinds of failure, each told once per session.
  static constexpr const char* kItem = "item";          // a double click on an item or a person
  static constexpr const char* kCalendar = "calendar";  // the status menu's calendar program
  static constexpr const char* kManual = "manual";      // the manual

  explicit OpenFailureNotice(WindowService& windows) : windows_(windows) {}

  // Logs the message and, the first time in this session for the kind, shows it in an alert
  // titled with what could not be opened (a beep the later times).
  void tell(const std::string& kind, const std::string& title, const std::string& message);

 private:
  WindowService& windows_;
  std::set<std::string> told_;
};

}  // namespace tw
