// Preferences: registers every setting's default and reads the settings that need converting.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Colour.h"
#include "base/DefaultsStore.h"
#include "base/PropertyList.h"

namespace tw {

// One registered default: its key, the kind of value it holds and the value itself.
struct PreferenceDefault {
  enum class Kind { Integer, Boolean, Float, Colour, Text };
  std::string_view key;
  Kind kind;
  PlistValue value;
};

class Preferences {
 public:
  // The instance over DefaultsStore::Global(), registering the defaults on first use.
  static Preferences& Global();

  // Registers the defaults with the store (init); the store must outlive this object.
  explicit Preferences(DefaultsStore& store);
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Every registered default, in the order in which they are registered.
  static const std::vector<PreferenceDefault>& registeredDefaults();

  // Builds the registered-defaults dictionary and hands it to the store. Stored values keep
  // priority over registered ones.
  void init();

  // "HoursLookAheadValue" in units of "lookaheadUnit" (0 seconds, 1 minutes, 2 hours, 3 days,
  // 4 weeks; any other unit counts as seconds), multiplied in signed 32-bit arithmetic. A
  // product beyond 32 bits wraps round as two's complement, as that arithmetic does.
  std::int32_t lookaheadSeconds() const;
  // "hotkeyValue" when in 0..13, else 0.
  int hotKeyIndex() const;
  // "pData9", "pData3" and "pData4" unarchived; when absent or not a colour archive, black at
  // alpha 0.8, yellow and opaque black.
  Colour shadeColour() const;
  Colour finishLineColour() const;
  Colour normalWindowBackgroundColour() const;
  bool normalWindowOnDesktop() const;
  void setNormalWindowOnDesktop(bool value);
  bool desktopWindowOverIconsAndActive() const;
  bool todosEnabled() const;
  // Whether the calendars' alarms are shown as desktop notifications ("Show reminders").
  bool showReminders() const;
  bool specialEventsEnabled() const;
  long long howBuildsEvents() const;
  long long howBuildsAllDayEvents() const;
  bool displayTimeRemaining() const;

  DefaultsStore& store() const { return store_; }

 private:
  Colour colourOr(std::string_view key, const Colour& fallback) const;

  DefaultsStore& store_;
};

}  // namespace tw
