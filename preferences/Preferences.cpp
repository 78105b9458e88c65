/*
 * Keeps the table of setting defaults and reads settings back from a DefaultsStore in the types
 * callers want. Constructing the object registers the table with the store, so the readers find a
 * value for a listed key that nobody has set. Flags and plain numbers pass straight through by
 * key, while the look-ahead span, the hot key and the colours are converted or replaced by a
 * fallback here. Nothing is cached, so a change in the store shows at the next call.
 */
#include "preferences/Preferences.h"

#include "preferences/PreferenceKeys.h"

namespace tw {
namespace {

using Kind = PreferenceDefault::Kind;

// These helpers set the kind and build the matching PlistValue together, so a row of the table
// cannot name one kind and hold another.
PreferenceDefault integer(std::string_view key, long long value) {
  return {key, Kind::Integer, PlistValue::integer(value)};
}
PreferenceDefault boolean(std::string_view key, bool value) {
  return {key, Kind::Boolean, PlistValue::boolean(value)};
}
// Floats are single precision; 0.8 is kept as the double that 0.8f's shortest text names.
PreferenceDefault real(std::string_view key, double value) {
  return {key, Kind::Float, PlistValue::real(value)};
}
// A property list value has no colour form here, so the colour goes in as the data of its archive.
PreferenceDefault colour(std::string_view key, const Colour& value) {
  return {key, Kind::Colour, PlistValue::data(value.archive())};
}
PreferenceDefault text(std::string_view key, const char* value) {
  return {key, Kind::Text, PlistValue::string(value)};
}

// kShadeColour has no row in the table, so this fallback is what an unset shade colour gives.
Colour shadeDefault() {
  return Colour::white(0.0, 0.8);
}
Colour yellow() {
  return Colour::rgb(1, 1, 0, 1);
}
Colour black() {
  return Colour::rgb(0, 0, 0, 1);
}

}  // namespace

const std::vector<PreferenceDefault>& Preferences::registeredDefaults() {
  // Built once, at the first call. The keys are views, not copies, so the text behind them must
  // live as long as the table.
  static const std::vector<PreferenceDefault> table = {
      integer(kHoursLookAheadValue, 168),
      integer(kUpdateSeconds, 2),
      integer(kFullScreenMode, 0),
      boolean(kGoingLeft, true),
      boolean(kDrawProportionalValue, false),
      boolean(kShowDateValue, true),
      boolean(kShowTimeToGoValue, true),
      boolean(kShowTimeRemainingValue, true),
      real(kAlphaValue, 0.8),
      integer(kHowTimedEventsEnter, 1),
      integer(kHowAllDayEventsEnter, 1),
      integer(kHotkeyValue, 8),
      boolean(kEnableTodosValue, true),
      integer(kTodoCycleTimeValue, 30),
      colour(kFinishLineColour, yellow()),
      colour(kTodoPanelBackground, Colour::white(1.0, 0.8)),
      boolean(kFixedTextColour, false),
      colour(kTodoPriority1Colour, Colour::rgb(1, 0, 0, 1)),
      colour(kTodoPriority2Colour, Colour::rgb(0, 1, 0, 1)),
      colour(kTodoPriority3Colour, Colour::rgb(0, 0, 1, 1)),
      colour(kTodoPriority4Colour, black()),
      real(kTodoPanelOpacity, 0.8),
      boolean(kDesktopWindowOverIconsAndActive, false),
      boolean(kNormalWindowOnDesktop, false),
      boolean(kStartsAtLogin, false),
      boolean(kAppearsOverScreenSaver, true),
      integer(kLookaheadUnit, 2),
      integer(kTodoLimitType, 0),
      integer(kTodoLimitLookaheadNumber, 14),
      integer(kTodoLimitLookaheadUnits, 0),
      boolean(kShowAddressBookPhoto, true),
      boolean(kSpecialEventEnableValue, true),
      real(kSpecialEventsPanelOpacity, 0.8),
      integer(kSpecialEventCycleTimeValue, 30),
      boolean(kSpecialEventsAlwaysKeepInListValue, true),
      colour(kSpecialEventsPanelBackground, Colour::white(1.0, 0.8)),
      integer(kScreenOfFullScreenModes, 0),
      boolean(kInsetDesktopWindow, true),
      real(kInsetDesktopWindowValue, 16.0),

      // Linux additions.
      text(kCalendarStoreLayout, ""),
      text(kCalendarStorePath, ""),
      text(kAddressBookPath, "~/.contacts"),
      integer(kAddressBookNameOrder, 0),
      text(kCalendarApplicationCommand, ""),
      text(kContactsApplicationCommand, ""),
      text(kWebSiteAddress, ""),
      text(kDeveloperMailAddress, ""),
      text(kVersionListAddress, ""),
      text(kDownloadPageAddress, ""),
      boolean(kShowReminders, true),
  };
  return table;
}

Preferences& Preferences::Global() {
  // Never deleted, so no destructor at exit ends it while other static objects may still call it.
  static Preferences* preferences = new Preferences(DefaultsStore::Global());
  return *preferences;
}

Preferences::Preferences(DefaultsStore& store) : store_(store) {
  init();
}

void Preferences::init() {
  PlistValue::Dictionary defaults;
  // A key listed twice would keep the value of its later row.
  for (const PreferenceDefault& entry : registeredDefaults())
    defaults.insert_or_assign(std::string(entry.key), entry.value);
  store_.registerDefaults(defaults);
}

// With the registered defaults, 168 in unit 2, the result is 168 * 3600 = 604800 seconds, one
// week.
std::int32_t Preferences::lookaheadSeconds() const {
  // Both readings are 32-bit integers; the product is formed in 64 bits and brought back to
  // 32 bits modulo 2^32, which is what 32-bit arithmetic gives without undefined behaviour.
  const auto n = static_cast<std::int32_t>(store_.integerForKey(kHoursLookAheadValue));
  const auto unit = store_.integerForKey(kLookaheadUnit);
  std::int64_t factor = 1;
  switch (unit) {
    case 1:
      factor = 60;
      break;
    case 2:
      factor = 3600;
      break;
    case 3:
      factor = 86400;
      break;
    case 4:
      factor = 604800;
      break;
    default:
      factor = 1;
  }
  // The product fits 64 bits easily, and the cast to unsigned drops the high bits. For example,
  // 4000 weeks make 2419200000, which comes back as -1875767296, so callers can meet a negative
  // span.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::int64_t>(n) * factor));
}

int Preferences::hotKeyIndex() const {
  // The range is tested on the full 64-bit value before narrowing; a huge number therefore gives 0
  // instead of being cut down to some index that looks valid.
  long long value = store_.integerForKey(kHotkeyValue);
  return (value < 0 || value > 13) ? 0 : static_cast<int>(value);
}

Colour Preferences::colourOr(std::string_view key, const Colour& fallback) const {
  std::optional<Colour> stored = store_.colourForKey(key);
  return stored ? *stored : fallback;
}

Colour Preferences::shadeColour() const {
  return colourOr(kShadeColour, shadeDefault());
}

// Yellow is also the registered default, so the fallback matters when the stored value cannot be
// read as a colour.
Colour Preferences::finishLineColour() const {
  return colourOr(kFinishLineColour, yellow());
}

// Like the shade colour, this key has no registered row; black comes from the fallback alone.
Colour Preferences::normalWindowBackgroundColour() const {
  return colourOr(kNormalWindowBackground, black());
}

bool Preferences::normalWindowOnDesktop() const {
  return store_.boolForKey(kNormalWindowOnDesktop);
}

void Preferences::setNormalWindowOnDesktop(bool value) {
  store_.setBool(kNormalWindowOnDesktop, value);
}

bool Preferences::desktopWindowOverIconsAndActive() const {
  return store_.boolForKey(kDesktopWindowOverIconsAndActive);
}

bool Preferences::showReminders() const {
  return store_.boolForKey(kShowReminders);
}

bool Preferences::todosEnabled() const {
  return store_.boolForKey(kEnableTodosValue);
}

bool Preferences::specialEventsEnabled() const {
  return store_.boolForKey(kSpecialEventEnableValue);
}

// Returned as stored, with no range check, so callers must cope with values they do not know. The
// registered default is 1.
long long Preferences::howBuildsEvents() const {
  return store_.integerForKey(kHowTimedEventsEnter);
}

long long Preferences::howBuildsAllDayEvents() const {
  return store_.integerForKey(kHowAllDayEventsEnter);
}

bool Preferences::displayTimeRemaining() const {
  return store_.boolForKey(kShowTimeRemainingValue);
}

}  // namespace tw
