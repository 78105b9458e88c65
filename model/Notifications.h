// Notifications: the names (and the "What" codes) of every notification Tidewell's parts send.
#pragma once

#include <string_view>

namespace tw {

// All are posted on NotificationCenter::Global() and delivered on the main thread.
namespace notifications {

// A group of display settings changed; user information "What" holds the group's code.
inline constexpr std::string_view kDisplayUpdate = "DisplayUpdate";
// Read the calendar store again and refresh every view.
inline constexpr std::string_view kCalendarsUpdate = "calendarsUpdate";
// Fetch the special events again.
inline constexpr std::string_view kSpecialEventsUpdated = "specialEventsUpdated";
// The full-screen shade colour changed.
inline constexpr std::string_view kShadeColourChanged = "pData9";
// The calendars were read again (posted after every re-read).
inline constexpr std::string_view kDataChanged = "DataChanged";
// The preferences window chose other calendar sources; "TitleNote" holds what the windows' titles
// now add ("" for nothing: the sources were set up by the user).
inline constexpr std::string_view kStoreChanged = "storeChanged";
inline constexpr std::string_view kTitleNote = "TitleNote";

// "Show reminders" or a calendar's reminder settings changed: the reminders are planned again.
inline constexpr std::string_view kRemindersChanged = "RemindersChanged";

// The user-information key of "DisplayUpdate".
inline constexpr std::string_view kWhat = "What";

}  // namespace notifications

// The "What" codes of "DisplayUpdate" (9 and 15 are not posted).
enum class DisplayUpdateWhat : int {
  TodoBackgroundColour = 0,
  TodoCycleTime = 1,
  LookAhead = 2,
  UpdateSeconds = 3,
  DrawProportional = 4,
  GoingLeft = 5,
  ShowDate = 6,
  ShowTimeToGo = 7,
  Alpha = 8,
  FinishLineColour = 10,
  NormalWindowBackgroundColour = 11,
  PanelEnabled = 12,
  TodoRowColours = 13,
  NormalWindowOnDesktop = 14,
  TodoLimit = 16,
  HowBuildEvents = 17,
};

}  // namespace tw
