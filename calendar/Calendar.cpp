/*
 * Keeps a calendar's settings as one record, filed under its key in the kCalendarSettings
 * dictionary of the defaults store. The first setting read or changed loads the record through
 * getPreferences, and later reads use the copy in memory. Setters change that copy and write it
 * back whole through setPreferences. Getters answer a default for an absent value, and
 * colourSetting can look into the store without loading the record. With an empty key nothing is
 * loaded or saved.
 */
#include "calendar/Calendar.h"

#include "base/DefaultsStore.h"
#include "calendar/CalendarColours.h"
#include "calendar/Component.h"
#include "preferences/PreferenceKeys.h"

namespace tw {
namespace {

constexpr std::string_view kSelect = "select";
constexpr std::string_view kSpecialLookahead = "specialLookahead";
constexpr std::string_view kSpecialNumber = "specialNumber";
constexpr std::string_view kSpecialUnits = "specialUnits";
constexpr std::string_view kReminders = "reminders";
constexpr std::string_view kDefaultReminderMinutes = "defaultReminderMinutes";
constexpr std::string_view kColour = "colour";
// A default reminder further ahead than a week is not one.
constexpr long long kMostDefaultReminderMinutes = 7 * 24 * 60;

// The text of a stored number, as a settings reader shows it ("" for anything else).
std::string numberText(const PlistValue& value) {
  switch (value.kind()) {
    case PlistValue::Kind::String:
      return value.asString();
    case PlistValue::Kind::Integer:
    case PlistValue::Kind::Boolean:
      return std::to_string(value.asInteger());
    case PlistValue::Kind::Real: {
      double real = value.asReal();
      // A whole real shows without a fraction, so 2.0 reads "2".
      if (real == static_cast<double>(static_cast<long long>(real)))
        return std::to_string(static_cast<long long>(real));
      // to_string writes six decimals, so the trailing zeros are cut: 2.5 comes as "2.500000" and
      // ends as "2.5".
      std::string text = std::to_string(real);
      while (!text.empty() && text.back() == '0') text.pop_back();
      return text;
    }
    default:
      return {};
  }
}

}  // namespace

// key_ is declared before calendarColours_ and so is initialised first. The colours must be given
// the member, since the parameter has been moved from by then.
Calendar::Calendar(std::string key, bool selectediniCal, const std::string& sourceKey,
                   const std::string& themeColour)
    : key_(std::move(key)),
      selectediniCal_(selectediniCal),
      calendarColours_(std::make_shared<CalendarColours>(themeColour, key_)),
      colourText_(themeColour) {
  (void)sourceKey;  // names the calendar's folder in the store; not kept
}

Calendar::~Calendar() = default;

DefaultsStore& Calendar::defaults() const {
  return defaults_ ? *defaults_ : DefaultsStore::Global();
}

// Takes effect only before the first load, as getPreferences copies the record once.
void Calendar::setInitialPreferences(PlistValue::Dictionary record, bool written) {
  initialPreferences_ = std::move(record);
  writeInitialPreferences_ = written;
}

bool Calendar::selected() {
  // 1 is off and 2 is on. Anything else, such as the 0 of a new record, follows the selection the
  // calendar was made with.
  switch (selectedValue()) {
    case 1:
      return false;
    case 2:
      return true;
    default:
      return selectediniCal_;
  }
}

void Calendar::getPreferences() {
  if (preferencesLoaded_ || key_.empty()) return;
  PlistValue::Dictionary all = defaults().dictionaryForKey(kCalendarSettings);
  auto found = all.find(key_);
  // Set even when no record is found, so that a default record held only in memory is not built
  // again over later changes.
  preferencesLoaded_ = true;
  if (found != all.end() && found->second.isDictionary()) {
    preferencesDictionary_ = found->second.asDictionary();
    return;
  }
  // First use: the default record, saved at once.
  preferencesDictionary_ = initialPreferences_;
  // try_emplace fills in only what is missing, so a value from setInitialPreferences is kept.
  preferencesDictionary_.try_emplace(std::string(kSelect), PlistValue::integer(0));
  preferencesDictionary_.try_emplace(std::string(kSpecialLookahead), PlistValue::boolean(false));
  if (writeInitialPreferences_) setPreferences();
}

std::optional<Colour> Calendar::colourSetting() const {
  if (key_.empty()) return std::nullopt;
  const PlistValue* value = nullptr;
  // Declared out here because value may point into it until the end of the method.
  PlistValue::Dictionary all;
  // A loaded record is used as it stands. Otherwise the store is read directly, since
  // getPreferences could write a default record and this method must not.
  if (preferencesLoaded_) {
    auto found = preferencesDictionary_.find(kColour);
    if (found != preferencesDictionary_.end()) value = &found->second;
  } else {
    all = defaults().dictionaryForKey(kCalendarSettings);
    auto record = all.find(key_);
    if (record != all.end() && record->second.isDictionary()) {
      const auto& fields = record->second.asDictionary();
      auto found = fields.find(kColour);
      if (found != fields.end()) value = &found->second;
    }
  }
  if (!value || value->kind() != PlistValue::Kind::Data) return std::nullopt;
  return Colour::unarchive(value->asString());
}

void Calendar::setColourSetting(const std::optional<Colour>& colour) {
  if (key_.empty()) return;
  getPreferences();
  if (colour) {
    preferencesDictionary_.insert_or_assign(std::string(kColour),
                                            PlistValue::data(colour->archive()));
  } else {
    auto found = preferencesDictionary_.find(kColour);
    // With no colour kept there is nothing to remove, and the write is spared.
    if (found == preferencesDictionary_.end()) return;
    preferencesDictionary_.erase(found);
  }
  setPreferences();
}

// Assigns into the existing colours object instead of making a new one, so whoever holds the
// shared pointer sees the new colours.
void Calendar::applyColourSetting() {
  const std::optional<Colour> colour = colourSetting();
  if (!colour || !calendarColours_) return;
  // As a store's "#rrggbb" colour text: the theme of the colour table's cell for it.
  *calendarColours_ = CalendarColours(colour->hexRGB(), key_);
}

void Calendar::setPreferences() {
  if (key_.empty()) return;
  // The dictionary holds the records of all calendars, so it is read afresh and only this
  // calendar's entry is replaced. Writing the one record alone would lose the others.
  PlistValue::Dictionary all = defaults().dictionaryForKey(kCalendarSettings);
  all.insert_or_assign(key_, PlistValue::dictionary(preferencesDictionary_));
  defaults().removeObject(kCalendarSettings);
  defaults().setObject(kCalendarSettings, PlistValue::dictionary(std::move(all)));
  defaults().synchronize();
}

// The pointer answered leads into the record in memory, so use it before the record is changed
// again.
const PlistValue* Calendar::setting(std::string_view name) {
  getPreferences();
  if (key_.empty()) return nullptr;
  auto found = preferencesDictionary_.find(name);
  return found == preferencesDictionary_.end() ? nullptr : &found->second;
}

void Calendar::setSetting(std::string_view name, PlistValue value) {
  if (key_.empty()) return;
  // The record must be loaded before the change, because setPreferences writes it whole: without
  // this, the stored record would be replaced by one holding little more than this setting.
  getPreferences();
  preferencesDictionary_.insert_or_assign(std::string(name), std::move(value));
  setPreferences();
}

bool Calendar::remindersOn() {
  const PlistValue* value = setting(kReminders);
  const bool byDefault = sourceKind_ != CalendarSource::Kind::Desktop;
  return value ? value->asBool(byDefault) : byDefault;
}

void Calendar::setRemindersOn(bool value) {
  setSetting(kReminders, PlistValue::boolean(value));
}

long long Calendar::defaultReminderMinutes() {
  const PlistValue* value = setting(kDefaultReminderMinutes);
  const long long minutes = value ? value->asInteger(0) : 0;
  // The range is checked on reading, so a value stored from elsewhere is covered too: 10080
  // minutes (a week) is accepted, while 10081 or -5 counts as no reminder.
  return minutes < 0 || minutes > kMostDefaultReminderMinutes ? 0 : minutes;
}

void Calendar::setDefaultReminderMinutes(long long minutes) {
  setSetting(kDefaultReminderMinutes, PlistValue::integer(minutes));
}

long long Calendar::selectedValue() {
  const PlistValue* value = setting(kSelect);
  return value ? value->asInteger(0) : 0;
}

void Calendar::setSelectedValue(long long value) {
  setSetting(kSelect, PlistValue::integer(value));
}

bool Calendar::specialLookahead() {
  const PlistValue* value = setting(kSpecialLookahead);
  return value ? value->asBool(false) : false;
}

void Calendar::setSpecialLookahead(bool value) {
  setSetting(kSpecialLookahead, PlistValue::boolean(value));
}

std::string Calendar::specialNumber() {
  const PlistValue* value = setting(kSpecialNumber);
  return value ? numberText(*value) : std::string();
}

void Calendar::setSpecialNumber(long long value) {
  setSetting(kSpecialNumber, PlistValue::integer(value));
}

long long Calendar::specialUnits() {
  const PlistValue* value = setting(kSpecialUnits);
  // An absent setting counts as unit 2, not 0.
  return value ? value->asInteger(2) : 2;
}

void Calendar::setSpecialUnits(long long value) {
  setSetting(kSpecialUnits, PlistValue::integer(value));
}

}  // namespace tw
