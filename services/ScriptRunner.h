// ScriptRunner: shows an item in the calendar program, or a person in the contacts program.
#pragma once

#include <string>

namespace tw {

// What a double click asks the calendar program to show: the script text and its parts.
struct ScriptRequest {
  std::string scriptText;   // the item or date script, as written for iCal
  std::string calendarKey;  // the calendar's key in the store
  std::string kind;         // "event" or "todo"
  std::string uid;          // the item's uid
  std::string date;         // the occurrence's start (ISO 8601) for a recurring event, else ""
  std::string file;         // the item's calendar file, when known
};

// A person of the address book to show.
struct PersonRequest {
  std::string uid;   // the card's uid (without "addressbook://")
  std::string file;  // the card's file, when known
  std::string name;  // the person's name as shown
};

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  // Failures are logged, never reported to the caller.
  virtual void runScript(const ScriptRequest& request) = 0;
  virtual void showPerson(const PersonRequest& request) = 0;
};

}  // namespace tw
