// ApplicationLauncher: starts other programs, by argument vector or as the desktop's default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

class ApplicationLauncher {
 public:
  virtual ~ApplicationLauncher() = default;
  // Starts the program named by the first argument (looked up in PATH) with the arguments,
  // directly, never through a shell; false (and one log line) when it cannot be started.
  virtual bool runCommand(const std::vector<std::string>& arguments) = 0;
  // Starts the desktop's default application for the content type ("text/calendar") without
  // a file; false (and one log line) when there is none or it cannot be started.
  virtual bool launchDefaultApplication(std::string_view contentType) = 0;
};

// Remembers what it was asked to start and starts nothing (tests).
class RecordingApplicationLauncher : public ApplicationLauncher {
 public:
  bool runCommand(const std::vector<std::string>& arguments) override {
    commands.push_back(arguments);
    return answer;
  }
  bool launchDefaultApplication(std::string_view contentType) override {
    defaultApplications.emplace_back(contentType);
    return answer;
  }

  std::vector<std::vector<std::string>> commands;
  std::vector<std::string> defaultApplications;
  bool answer = true;
};

}  // namespace tw
