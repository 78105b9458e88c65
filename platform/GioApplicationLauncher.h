// GioApplicationLauncher: starts programs with GLib's spawn and default applications with Gio.
#pragma once

#include "platform/ApplicationLauncher.h"

namespace tw {

class GioApplicationLauncher : public ApplicationLauncher {
 public:
  // The program runs on by itself: Tidewell neither waits for it nor leaves it a zombie.
  bool runCommand(const std::vector<std::string>& arguments) override;
  bool launchDefaultApplication(std::string_view contentType) override;
};

}  // namespace tw
