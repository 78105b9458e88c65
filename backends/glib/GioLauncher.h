// GioLauncher: the desktop's default programs through GIO, and programs started without a shell.
#pragma once

#include "services/Launcher.h"

namespace tw {

class GioLauncher : public Launcher {
 public:
  bool openURL(const std::string& address) override;
  bool openDefaultApplication(std::string_view contentType) override;
  bool run(const std::vector<std::string>& argv) override;
};

}  // namespace tw
