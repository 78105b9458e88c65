// SourcesPrinter: `tidewell sources`: every calendar source with its kind, calendars, last
// reading and state, in the human and JSON forms.
#pragma once

#include <string>
#include <vector>

#include "calendar/SourceReport.h"

namespace tw {

struct SourcesPrinter {
  // Human: one block per source (kind, place, state, when read; then its calendars), then the
  // places a newcomer's calendars are looked for. JSON: one array of objects.
  static std::string print(const std::vector<SourceReport>& reports, bool json);
  // "2027-01-02 23:10" in the local zone; "never" for 0.
  static std::string timeText(double seconds);
};

}  // namespace tw
