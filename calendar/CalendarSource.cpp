/*
 * Builds sources for the places calendars are read from, and derives from each a display name, a
 * key prefix and a settings record. Each factory sets the kind, and the later switches go by it to
 * tell whether path holds a file path, an address or nothing. The address helpers share schemeOf,
 * so they agree on what counts as a scheme and ignore its case. toRecord and fromRecord are a
 * pair: both rely on the words of kindName and layoutWord, which therefore have to stay stable
 * between runs.
 */
#include "calendar/CalendarSource.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "base/FileSystem.h"

namespace tw {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 text pass through intact.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// The scheme of an address, lowered ("" when the text has none).
std::string schemeOf(std::string_view address) {
  auto colon = address.find("://");
  if (colon == std::string_view::npos || colon == 0) return {};
  // A character outside this set means the separator belongs to running text: with "see https"
  // before it, the space makes the result empty.
  for (char c : address.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  return lowered(address.substr(0, colon));
}

// 64-bit FNV-1a: a short, stable name for an address (not a secret: only a label).
std::string hashText(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  // Sixteen hex digits and the closing null; the zero padding in %016llx gives each label the same
  // length.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

// fromRecord compares saved words with these, so renaming one makes folders saved under the old
// word fall back to detection.
const char* layoutWord(StoreLayout layout) {
  switch (layout) {
    case StoreLayout::Folder:
      return "folder";
    case StoreLayout::Nodes:
      return "nodes";
    case StoreLayout::Vdir:
      return "vdir";
  }
  return "vdir";
}

}  // namespace

CalendarSource CalendarSource::folder(std::string path, std::optional<StoreLayout> layout) {
  CalendarSource source;
  source.kind = Kind::Folder;
  source.path = std::move(path);
  // Clearing layoutDetected is what makes toRecord save the layout; without an explicit one, the
  // member's default is only a starting value.
  if (layout) {
    source.layout = *layout;
    source.layoutDetected = false;
  }
  return source;
}

CalendarSource CalendarSource::file(std::string path) {
  CalendarSource source;
  source.kind = Kind::File;
  source.path = std::move(path);
  return source;
}

CalendarSource CalendarSource::subscription(std::string address) {
  CalendarSource source;
  source.kind = Kind::Subscription;
  source.path = std::move(address);
  return source;
}

CalendarSource CalendarSource::desktopCalendars() {
  CalendarSource source;
  source.kind = Kind::Desktop;
  source.desktop = std::make_shared<DesktopCalendars::Feed>();
  return source;
}

const char* CalendarSource::kindName(Kind kind) {
  switch (kind) {
    case Kind::Folder:
      return "folder";
    case Kind::File:
      return "file";
    case Kind::Subscription:
      return "subscription";
    case Kind::Desktop:
      return "evolution";
  }
  return "folder";
}

// Searches the words of kindName, so the two directions cannot drift apart. A new kind has to join
// this list too, or its saved records would be refused.
std::optional<CalendarSource::Kind> CalendarSource::parseKind(std::string_view word) {
  for (Kind kind : {Kind::Folder, Kind::File, Kind::Subscription, Kind::Desktop})
    if (word == kindName(kind)) return kind;
  return std::nullopt;
}

bool CalendarSource::looksLikeAddress(std::string_view text) {
  std::string scheme = schemeOf(text);
  return scheme == "https" || scheme == "http" || scheme == "webcal" || scheme == "webcals";
}

std::string CalendarSource::fetchAddress(std::string_view address) {
  std::string scheme = schemeOf(address);
  std::string_view rest = address.substr(address.find("://"));
  // Only the scheme is rewritten; the rest keeps its case, since paths can be case-sensitive.
  if (scheme == "webcal" || scheme == "webcals" || scheme == "https")
    return "https" + std::string(rest);
  if (scheme == "http") return "http" + std::string(rest);
  return {};
}

std::string CalendarSource::hostOf(std::string_view address) {
  auto start = address.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view rest = address.substr(start + 3);
  // Cutting at the path first keeps a later @ from being taken for the end of the credentials:
  // after the scheme, "user:pw@Host:80/a@b" gives "host:80", port included.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // Credentials before the host are part of the secret.
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  return lowered(rest);
}

std::string CalendarSource::redactedAddress(std::string_view address) {
  std::string scheme = schemeOf(address);
  // With no recognisable scheme, none of the text is echoed, as it may still hold something
  // private.
  if (scheme.empty()) return "...";
  return scheme + "://" + hostOf(address) + "/...";
}

std::string CalendarSource::homeRelative(const std::string& path) {
  std::string home = FileSystem::homeFolder();
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  // The prefix must end at a folder boundary: with home /home/ann, /home/ann/cal becomes ~/cal,
  // but /home/annex stays whole. A home of / alone shortens nothing.
  if (home.size() > 1 && path.compare(0, home.size(), home) == 0 &&
      (path.size() == home.size() || path[home.size()] == '/'))
    return "~" + path.substr(home.size());
  return path;
}

std::string CalendarSource::displayName() const {
  if (!name.empty()) return name;
  switch (kind) {
    case Kind::Folder:
    case Kind::File:
      return homeRelative(path);
    case Kind::Subscription:
      return redactedAddress(path);
    case Kind::Desktop:
      return "Evolution Data Server";
  }
  return path;
}

std::string CalendarSource::keyPrefix() const {
  switch (kind) {
    case Kind::Folder:
      return {};
    case Kind::File:
      return "file:" + path;
    case Kind::Subscription:
      // Hashing the fetched form gives the webcal and https spellings of one address the same key,
      // and keeps the address itself out of it. An http spelling gets a different key.
      return "subscription:" + hashText(fetchAddress(path));
    case Kind::Desktop:
      return "eds:";
  }
  return {};
}

PlistValue CalendarSource::toRecord() const {
  PlistValue::Dictionary record;
  record["kind"] = PlistValue::string(kindName(kind));
  if (kind == Kind::Subscription)
    record["address"] = PlistValue::string(path);
  else if (kind != Kind::Desktop)
    record["path"] = PlistValue::string(path);
  if (!name.empty()) record["name"] = PlistValue::string(name);
  // A detected layout is left out, so a folder whose layout changes on disk is not held to an old
  // finding.
  if (kind == Kind::Folder && !layoutDetected)
    record["layout"] = PlistValue::string(layoutWord(layout));
  return PlistValue::dictionary(std::move(record));
}

std::optional<CalendarSource> CalendarSource::fromRecord(const PlistValue& record) {
  if (!record.isDictionary()) return std::nullopt;
  auto kind = parseKind(record["kind"].asString());
  if (!kind) return std::nullopt;
  CalendarSource source;
  source.kind = *kind;
  source.name = record["name"].asString();
  switch (*kind) {
    case Kind::Folder:
    case Kind::File:
      source.path = FileSystem::expandTilde(record["path"].asString());
      if (source.path.empty()) return std::nullopt;
      break;
    case Kind::Subscription:
      source.path = record["address"].asString();
      if (fetchAddress(source.path).empty()) return std::nullopt;
      break;
    case Kind::Desktop:
      // Its calendars arrive through the feed, as for the one a newcomer is given.
      source.desktop = std::make_shared<DesktopCalendars::Feed>();
      break;
  }
  if (*kind == Kind::Folder) {
    // A word that matches no layout does not refuse the record: layoutDetected stays true and the
    // folder's layout is detected instead.
    std::string_view word = record["layout"].asString();
    for (StoreLayout layout : {StoreLayout::Folder, StoreLayout::Nodes, StoreLayout::Vdir})
      if (word == layoutWord(layout)) {
        source.layout = layout;
        source.layoutDetected = false;
      }
  }
  return source;
}

}  // namespace tw
