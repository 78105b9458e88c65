// PreferenceKeys: the name of every setting Tidewell keeps in the defaults store.
#pragma once

// Each constant is named after what the setting means; the string beside it is the key as it is
// stored in the user's preferences file, which never changes.

#include <string_view>

namespace tw {

// Registered at start (in this order; Preferences::registeredDefaults gives kinds and values).
inline constexpr std::string_view kHoursLookAheadValue = "HoursLookAheadValue";
inline constexpr std::string_view kUpdateSeconds = "UpdateSeconds";
inline constexpr std::string_view kFullScreenMode = "fullScreenMode";
inline constexpr std::string_view kGoingLeft = "goingLeft";
inline constexpr std::string_view kDrawProportionalValue = "DrawProportionalValue";
inline constexpr std::string_view kShowDateValue = "ShowDateValue";
inline constexpr std::string_view kShowTimeToGoValue = "ShowTimeToGoValue";
inline constexpr std::string_view kShowTimeRemainingValue = "ShowTimeRemainingValue";
inline constexpr std::string_view kAlphaValue = "AlphaValue";
inline constexpr std::string_view kHowTimedEventsEnter = "HowBuildEvents";
inline constexpr std::string_view kHowAllDayEventsEnter = "HowBuildsAllDayEvents";
inline constexpr std::string_view kHotkeyValue = "hotkeyValue";
inline constexpr std::string_view kEnableTodosValue = "kEnableTodosValue";
inline constexpr std::string_view kTodoCycleTimeValue = "kTodoCycleTimeValue";
inline constexpr std::string_view kFinishLineColour = "pData3";
inline constexpr std::string_view kTodoPanelBackground = "pData2";
inline constexpr std::string_view kFixedTextColour = "Fixed text colour";
inline constexpr std::string_view kTodoPriority1Colour =
    "pData5";  // the todo rows' colours by priority
inline constexpr std::string_view kTodoPriority2Colour = "pData6";
inline constexpr std::string_view kTodoPriority3Colour = "pData7";
inline constexpr std::string_view kTodoPriority4Colour = "pData8";
inline constexpr std::string_view kTodoPanelOpacity = "pData01";
inline constexpr std::string_view kDesktopWindowOverIconsAndActive = "kOverIconsAndActive";
inline constexpr std::string_view kNormalWindowOnDesktop = "normalWindowOnDesktop";
inline constexpr std::string_view kStartsAtLogin = "kStartsAtLogin";
inline constexpr std::string_view kAppearsOverScreenSaver = "kAppearsOverScreenSaver";
inline constexpr std::string_view kLookaheadUnit = "lookaheadUnit";
inline constexpr std::string_view kTodoLimitType = "kTodoLimitType";
inline constexpr std::string_view kTodoLimitLookaheadNumber = "kTodoLimitLookaheadNumber";
inline constexpr std::string_view kTodoLimitLookaheadUnits = "kTodoLimitLookaheadUnits";
inline constexpr std::string_view kShowAddressBookPhoto = "ShowAddressBookPhoto";
inline constexpr std::string_view kSpecialEventEnableValue = "kSpecialEventEnableValue";
inline constexpr std::string_view kSpecialEventsPanelOpacity = "pDatas01";
inline constexpr std::string_view kSpecialEventCycleTimeValue = "kSpecialEventCycleTimeValue";
inline constexpr std::string_view kSpecialEventsAlwaysKeepInListValue =
    "kSpecialEventsAlwaysKeepInListValue";
inline constexpr std::string_view kSpecialEventsPanelBackground = "pDatas1";
inline constexpr std::string_view kScreenOfFullScreenModes =
    "maximumDisplayNumber";  // desktop and full screen
inline constexpr std::string_view kInsetDesktopWindow = "insetDesktopWindow";
inline constexpr std::string_view kInsetDesktopWindowValue = "insetDesktopWindowValue";

// Not registered: whoever reads them supplies the value when they are absent.
inline constexpr std::string_view kShadeColour = "pData9";
inline constexpr std::string_view kNormalWindowBackground = "pData4";
inline constexpr std::string_view kMenubarIconIndex = "menubarIconIndex";
inline constexpr std::string_view kTodoPanelFrame = "toDoSwatchRect";
inline constexpr std::string_view kSpecialEventsPanelFrame = "specialEventsSwatchRect";
inline constexpr std::string_view kCalendarSettings = "pData10";  // records by calendar key

// Linux additions, registered after the keys above.
// The calendar store's layout ("folder", "nodes" or "vdir"; "" = not configured).
inline constexpr std::string_view kCalendarStoreLayout = "calendarStoreLayout";
// The calendar store's folder ("" = the layout's default folder).
inline constexpr std::string_view kCalendarStorePath = "calendarStorePath";
// The sources read beside it: an array of records {"kind": "folder", "file", "subscription" or
// "evolution"; "path" or "address"; optional "name" and "layout"}. Not registered: absent, none.
inline constexpr std::string_view kCalendarSources = "calendarSources";
// The folder of vCard files that stands in for the Address Book.
inline constexpr std::string_view kAddressBookPath = "addressBookPath";
// "Show reminders": the calendars' alarms as desktop notifications.
inline constexpr std::string_view kShowReminders = "ShowReminders";
// How people's names are put together: 0 first name first, 1 last name first.
inline constexpr std::string_view kAddressBookNameOrder = "addressBookNameOrder";
// The command that shows an item in the calendar application ("" = none set).
inline constexpr std::string_view kCalendarApplicationCommand = "calendarApplicationCommand";
// The command that opens a person's card in the contacts application ("" = none set).
inline constexpr std::string_view kContactsApplicationCommand = "contactsApplicationCommand";
// The addresses the status menu's housekeeping commands use ("" hides the command): the web site,
// the developer's mail address, the version list (a property list with the latest version under
// "Tidewell") and the download page.
inline constexpr std::string_view kWebSiteAddress = "webSiteAddress";
inline constexpr std::string_view kDeveloperMailAddress = "developerMailAddress";
inline constexpr std::string_view kVersionListAddress = "versionListAddress";
inline constexpr std::string_view kDownloadPageAddress = "downloadPageAddress";

}  // namespace tw
