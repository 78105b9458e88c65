// Launcher: opens web addresses, mail links and files with the desktop's default programs, and
// starts programs from an argument vector (never through a shell).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // The default handler of the address's scheme (a browser for https:, the mail program for
  // mailto:, the file's default program for file:); false when none could be started.
  virtual bool openURL(const std::string& address) = 0;
  // The default program for a content type ("text/calendar"), started with no file.
  virtual bool openDefaultApplication(std::string_view contentType) = 0;
  // Starts the program of argv[0] (looked up on PATH) with the arguments; false when it could
  // not be started.
  virtual bool run(const std::vector<std::string>& argv) = 0;
};

}  // namespace tw
