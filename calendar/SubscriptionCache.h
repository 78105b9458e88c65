// SubscriptionCache: the last good copy of each subscription and what its last fetch found, kept
// under $XDG_CACHE_HOME/tidewell/.
#pragma once

#include <optional>
#include <string>

#include "calendar/CalendarSource.h"

namespace tw {

class SubscriptionCache {
 public:
  struct State {
    std::string etag;           // the server's ETag of the kept copy
    std::string lastModified;   // its Last-Modified
    double fetchedAt = 0;       // when the kept copy was fetched (0: never)
    double checkedAt = 0;       // when the server last answered with it or a newer one
    double attemptedAt = 0;     // when the last fetch was tried
    std::string lastError;      // why the last fetch failed ("" when it did not)
    double refreshSeconds = 0;  // the feed's own refresh interval (0: none given)
  };

  // $XDG_CACHE_HOME/tidewell, else ~/.cache/tidewell.
  static std::string folder();
  // The kept copy of the subscription, and the file of its state.
  static std::string copyPath(const CalendarSource& source);
  static std::string statePath(const CalendarSource& source);

  // The state as last written; a fresh one when none was.
  static State readState(const CalendarSource& source);
  // Writes the state, or the copy, whole or not at all (owner-only files, the folder made as
  // needed); false on failure.
  static bool writeState(const CalendarSource& source, const State& state);
  static bool writeCopy(const CalendarSource& source, const std::string& bytes);
  // Writes bytes to path through a temporary file in the same folder renamed over it.
  static bool writeAtomically(const std::string& path, const std::string& bytes);
};

}  // namespace tw
