// Clock: the seam through which every reading of the present time passes.
#pragma once

#include "base/ClockSource.h"

namespace tw {

class Clock {
 public:
  // The source in force (the system clock unless one was installed).
  static ClockSource& source();
  // Installs a source (not owned; nullptr restores the system clock).
  static void install(ClockSource* source);
  // Seconds since 1970 with microseconds, 0 on failure (not logged here).
  static double now();
};

}  // namespace tw
