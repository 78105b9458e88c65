// Calendar: one calendar of the store, with its components, colours and per-calendar settings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Colour.h"
#include "base/PropertyList.h"
#include "calendar/CalendarSource.h"

namespace tw {

class Component;
class CalendarColours;
class DefaultsStore;

using ComponentList = std::vector<std::shared_ptr<Component>>;

class Calendar {
 public:
  // initWithKey:selection:sourceKey:themeColor: (the source key is not kept).
  Calendar(std::string key, bool selectediniCal, const std::string& sourceKey,
           const std::string& themeColour);
  virtual ~Calendar();

  const std::string& key() const { return key_; }
  // The title shown to the user (the birthdays calendar answers its own).
  virtual const std::string& description() const { return description_; }
  void setDescription(std::string description) { description_ = std::move(description); }
  // Some of the calendar's files or folders could not be read (their events are missing).
  bool partlyRead() const { return partlyRead_; }
  void setPartlyRead() { partlyRead_ = true; }
  const ComponentList& objects() const { return objects_; }
  void setObjects(ComponentList objects) { objects_ = std::move(objects); }
  const std::shared_ptr<CalendarColours>& calendarColours() const { return calendarColours_; }
  bool selectediniCal() const { return selectediniCal_; }
  // The store's colour text ("" when none), as given to the colour theme.
  const std::string& colourText() const { return colourText_; }
  virtual bool isBirthdaysCalendar() const { return false; }
  // The kind of source it was read from (the desktop's calendars keep their own reminders, for
  // one), and that source's name as shown to the user.
  CalendarSource::Kind sourceKind() const { return sourceKind_; }
  const std::string& sourceName() const { return sourceName_; }
  void setSource(CalendarSource::Kind kind, std::string name) {
    sourceKind_ = kind;
    sourceName_ = std::move(name);
  }
  // Gives the calendar another key (one that would clash with a calendar of another source).
  void setKey(std::string key) { key_ = std::move(key); }

  // Whether the calendar's components take part in the queries.
  bool selected();
  long long selectedValue();
  void setSelectedValue(long long value);
  bool specialLookahead();
  void setSpecialLookahead(bool value);
  std::string specialNumber();  // the number as text, "" when absent
  void setSpecialNumber(long long value);
  long long specialUnits();
  void setSpecialUnits(long long value);
  // Whether the calendar's own alarms remind (the "reminders" setting); without a setting, on,
  // except for the desktop's calendars (Evolution Data Server), whose alarms the desktop's own
  // reminders already show.
  bool remindersOn();
  void setRemindersOn(bool value);
  // The default reminder: minutes before every timed event without a shown alarm of its own;
  // 0 (the default) for none.
  long long defaultReminderMinutes();
  void setDefaultReminderMinutes(long long minutes);
  // The colour the user gave the calendar in the preferences window ("colour" of its settings
  // record, an archived colour as every colour setting is), in place of the store's colour
  // text; none when the user gave none (or it does not unarchive). Read without writing the
  // record.
  std::optional<Colour> colourSetting() const;
  // Keeps the colour in the record; none removes it (the store's colour again). Takes effect
  // when the store is read again.
  void setColourSetting(const std::optional<Colour>& colour);
  // Where the user gave a colour, the calendar's colours become those of that colour, for the
  // components already made with them too (they share the calendar's colours object).
  void applyColourSetting();

  void getPreferences();
  void setPreferences();
  // The record written on first use when the preferences hold none for this calendar ("select"
  // 0 and "specialLookahead" false unless the given record says otherwise). Not written: the
  // record is used from memory and written only once the calendar's settings are changed.
  void setInitialPreferences(PlistValue::Dictionary record, bool written = true);

  // The defaults store the settings record lives in (DefaultsStore::Global() unless set).
  void setDefaultsStore(DefaultsStore* store) { defaults_ = store; }

 protected:
  DefaultsStore& defaults() const;
  // One key of the loaded record (none when absent or without a key), and its writer.
  const PlistValue* setting(std::string_view name);
  void setSetting(std::string_view name, PlistValue value);

  std::string key_;
  std::string description_;
  bool partlyRead_ = false;
  ComponentList objects_;
  bool selectediniCal_ = false;
  std::shared_ptr<CalendarColours> calendarColours_;
  std::string colourText_;
  PlistValue::Dictionary preferencesDictionary_;
  PlistValue::Dictionary initialPreferences_;
  bool preferencesLoaded_ = false;
  bool writeInitialPreferences_ = true;
  DefaultsStore* defaults_ = nullptr;
  CalendarSource::Kind sourceKind_ = CalendarSource::Kind::Folder;
  std::string sourceName_;
};

}  // namespace tw
