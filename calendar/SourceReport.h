// SourceReport: what the last reading of one calendar source found (for `tidewell sources` and
// the preferences window's Store tab).
#pragma once

#include <string>
#include <vector>

#include "calendar/CalendarSource.h"

namespace tw {

struct SourceReport {
  enum class State {
    Read,     // read as it is now
    Cached,   // a subscription's kept copy shown: its address could not be fetched
    Waiting,  // a subscription not fetched yet, or the desktop's calendars not yet handed over
    Failed,   // nothing could be read: detail says why
  };
  CalendarSource source;
  State state = State::Read;
  std::string detail;                  // the reason, for Cached and Failed
  std::vector<std::string> calendars;  // the titles of its calendars, in order
  double readAt = 0;  // when its calendars were read (subscriptions: fetched), seconds since 1970

  static const char* stateName(State state);
  // One line naming the source (its address without the secret part) and what went wrong; ""
  // when it was read.
  std::string problemLine() const;
  bool readSomething() const {
    return state == State::Read || state == State::Cached;
  }  // "read", "cached", "waiting", "failed"
};

}  // namespace tw
