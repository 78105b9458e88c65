// CalendarSource: one place calendars are read from: a folder store, one iCalendar file, a
// subscription address or the desktop's calendar service.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DesktopCalendars.h"
#include "base/PropertyList.h"

namespace tw {

// The three layouts of a folder store.
enum class StoreLayout { Folder, Nodes, Vdir };

struct CalendarSource {
  enum class Kind { Folder, File, Subscription, Desktop };
  Kind kind = Kind::Folder;
  // The folder or file (home expanded), or the address as the user wrote it.
  std::string path;
  std::string name;  // the user's own name for it ("" for none)
  StoreLayout layout = StoreLayout::Vdir;
  bool layoutDetected = true;  // folders: the layout is read off the folder at each reading
  // Desktop: what the service last handed over, shared by every copy of the source (empty until
  // it has answered).
  std::shared_ptr<DesktopCalendars::Feed> desktop;

  static CalendarSource folder(std::string path, std::optional<StoreLayout> layout = {});
  static CalendarSource file(std::string path);
  static CalendarSource subscription(std::string address);
  static CalendarSource desktopCalendars();

  // "folder", "file", "subscription" or "evolution"; and back (none for another word).
  static const char* kindName(Kind kind);
  static std::optional<Kind> parseKind(std::string_view word);

  // An address Tidewell subscribes to: https, webcal and webcals (read as https) and http.
  static bool looksLikeAddress(std::string_view text);
  // The address as fetched: webcal and webcals become https; "" for a scheme that is not read.
  static std::string fetchAddress(std::string_view address);
  // An address fit for a log line, a title or an error: scheme, host and "..." only, since the
  // rest of a subscription address grants access to someone's calendar.
  static std::string redactedAddress(std::string_view address);
  // The host of an address ("" when none).
  static std::string hostOf(std::string_view address);

  // What a person reads for the source: its name, else the folder or file with the home folder
  // as ~, the redacted address, or "Evolution Data Server".
  std::string displayName() const;
  // Whole path with the home folder as ~.
  static std::string homeRelative(const std::string& path);
  // The stable part of its calendars' keys: "file:<path>", "subscription:<hash of the address>",
  // "eds:" (folders keep their calendars' own keys).
  std::string keyPrefix() const;

  // The settings form ({"kind", "path" or "address", "name", "layout"}) and back; none for a
  // record that names no usable source.
  PlistValue toRecord() const;
  static std::optional<CalendarSource> fromRecord(const PlistValue& record);

  bool operator==(const CalendarSource& other) const {
    return kind == other.kind && path == other.path;
  }
};

}  // namespace tw
