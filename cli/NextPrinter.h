// NextPrinter: the line of `tidewell next`, the running occurrence or else the next one, in the
// forms that status bars read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ListViewController.h"

namespace tw {

struct NextPrinter {
  using Row = ListViewController::Row;

  // How long before its start an occurrence counts as coming soon, in seconds.
  static constexpr double kSoon = 15 * 60;
  // How many coming occurrences the Waybar tooltip lists.
  static constexpr std::size_t kTooltipRows = 5;

  // The row to show among the list view's rows at the moment now: a running timed occurrence
  // (the earliest started), else the next one to start, else a running all-day occurrence.
  // leaveOutAllDay (--no-all-day): all-day occurrences are never chosen.
  static std::optional<std::size_t> choose(const std::vector<Row>& rows, double now,
                                           bool leaveOutAllDay = false);
  // The line in the format ("text", "json" or "waybar"), ending in a line feed:
  // text "Title (in 5 mins)" on one line, or an empty line when nothing is coming; json the row's
  // object as `tidewell list --json` writes it, or null; waybar an object with "text", "tooltip"
  // (the coming occurrences, one a line) and "class" ("now", "soon" or "later").
  // leaveOutAllDay: all-day occurrences are left out of the line and the tooltip.
  static std::string line(const std::vector<Row>& rows, double now, const std::string& format,
                          bool leaveOutAllDay = false);
};

}  // namespace tw
