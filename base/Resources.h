// Resources: finds the program's resource folder, the demo store and the version text.
#pragma once

#include <string>

namespace tw {

struct Resources {
  // Where the string tables, colour files and images live: $TIDEWELL_RESOURCES, else for a
  // program of the build tree the source folder's resources/, else the installed
  // <prefix>/share/tidewell (never the source folder, wherever that is).
  static std::string folder();
  // The demo store's folder (examples/ in the source tree for a program of the build tree,
  // else the installed share/tidewell/examples).
  static std::string examplesFolder();
  // Whether this program runs from the build folder it was built in (its file lies inside it);
  // decided by where the program is, never by the environment.
  static bool inBuildTree();
  static std::string version();
};

}  // namespace tw
