// Resources: finds the program's resource folder, the demo store and the version text.
#pragma once

#include <string>

namespace tw {

struct Resources {
  // Where the string tables, colour files and images live: $TIDEWELL_RESOURCES, else the build
  // tree's resources/, else <prefix>/share/tidewell.
  static std::string folder();
  // The demo store's folder (examples/ in the source tree, or share/tidewell/examples).
  static std::string examplesFolder();
  static std::string version();
};

}  // namespace tw
