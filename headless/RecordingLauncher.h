// RecordingLauncher: a launcher for tests that records what it was asked and answers as set.
#pragma once

#include <string>
#include <vector>

#include "services/Launcher.h"

namespace tw {

class RecordingLauncher : public Launcher {
 public:
  bool openURL(const std::string& address) override {
    opened.push_back(address);
    return succeeds;
  }
  bool openDefaultApplication(std::string_view contentType) override {
    defaultApplications.push_back(std::string(contentType));
    return succeeds;
  }
  bool run(const std::vector<std::string>& argv) override {
    ran.push_back(argv);
    return succeeds;
  }
  std::vector<std::string> opened;
  std::vector<std::string> defaultApplications;
  std::vector<std::vector<std::string>> ran;
  bool succeeds = true;
};

}  // namespace tw
