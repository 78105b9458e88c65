#include "platform/TimeZone.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace tw {
namespace {

// The offset table runs from 1 January of year 1 to a little past 1 January 2501 (UTC). From
// 2101 on every zone follows its final annual rule, and Gregorian dates repeat, weekdays included,
// every 400 years (146097 days), so an instant after 2501 reads its offset from the table at the
// same point of the cycle that starts in 2101.
constexpr double kSecondsPerDay = 86400.0;
constexpr double kTableStart = -719162.0 * kSecondsPerDay;      // 0001-01-01T00:00:00Z
constexpr double kCycleStart = 47847.0 * kSecondsPerDay;        // 2101-01-01T00:00:00Z
constexpr double kCycleLength = 146097.0 * kSecondsPerDay;      // 400 Gregorian years
constexpr double kCycleEnd = kCycleStart + kCycleLength;        // 2501-01-01T00:00:00Z
constexpr double kTableEnd = kCycleEnd + 3.0 * kSecondsPerDay;  // margin for wall times

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

int secondsFromMillis(int32_t millis) {
  return static_cast<int>(std::lround(millis / 1000.0));
}

// Moves an instant (or a wall time) at or after the end of the cycle back into it.
double intoCycle(double seconds) {
  if (!(seconds >= kCycleEnd)) return seconds;
  if (!std::isfinite(seconds)) return kCycleStart;
  return kCycleStart + std::fmod(seconds - kCycleStart, kCycleLength);
}

}  // namespace

// Everything a zone needs for fast offset lookups: the sorted list of its offset changes. Built
// once per zone and shared, never changed afterwards, so reading it needs no lock.
struct TimeZone::Impl {
  std::string name;
  int initialOffset = 0;          // in force before the first change
  std::vector<double> changeAt;   // UTC instant of each change, ascending
  std::vector<int> offsetBefore;  // offset in force up to the change
  std::vector<int> offsetAfter;   // offset from the change on
  // Wall time from which the change is behind us: its instant read in the larger of the two
  // offsets. Earlier wall times (those the change skips or repeats included) take offsetBefore.
  std::vector<double> localLimit;

  int offsetAt(double instant) const {
    if (changeAt.empty() || !(instant >= changeAt.front())) return initialOffset;
    instant = intoCycle(instant);
    auto it = std::upper_bound(changeAt.begin(), changeAt.end(), instant);
    return offsetAfter[static_cast<std::size_t>(it - changeAt.begin()) - 1];
  }

  int offsetForLocal(double local) const {
    if (changeAt.empty() || std::isnan(local)) return initialOffset;
    local = intoCycle(local);
    auto it = std::upper_bound(localLimit.begin(), localLimit.end(), local);
    if (it == localLimit.end()) return offsetAfter.back();
    return offsetBefore[static_cast<std::size_t>(it - localLimit.begin())];
  }

  void addChange(double at, int before, int after) {
    double limit = at + std::max(before, after);
    if (!localLimit.empty()) limit = std::max(limit, localLimit.back());
    changeAt.push_back(at);
    offsetBefore.push_back(before);
    offsetAfter.push_back(after);
    localLimit.push_back(limit);
  }

  static std::shared_ptr<const Impl> fixed(std::string name, int offset) {
    auto impl = std::make_shared<Impl>();
    impl->name = std::move(name);
    impl->initialOffset = offset;
    return impl;
  }

  static std::shared_ptr<const Impl> fromIcu(const icu::TimeZone& zone) {
    auto impl = std::make_shared<Impl>();
    icu::UnicodeString id;
    impl->name = toUtf8(zone.getID(id));
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    zone.getOffset(kTableStart * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) raw = dst = 0;
    impl->initialOffset = secondsFromMillis(raw + dst);

    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone);
    if (basic == nullptr) return impl;  // no transitions to read: a fixed offset
    icu::TimeZoneTransition transition;
    UDate base = kTableStart * 1000.0;
    int previous = impl->initialOffset;
    while (basic->getNextTransition(base, false, transition)) {
      UDate at = transition.getTime();
      if (!(at > base) || at >= kTableEnd * 1000.0) break;
      base = at;
      const icu::TimeZoneRule* to = transition.getTo();
      if (to == nullptr) break;
      int next = secondsFromMillis(to->getRawOffset() + to->getDSTSavings());
      if (next == previous) continue;  // a change of name or of the raw/DST split only
      impl->addChange(at / 1000.0, previous, next);
      previous = next;
    }
    return impl;
  }
};

namespace {

constexpr std::size_t kMaxRememberedUnknownNames = 1024;

// The process-wide cache of zones by name, and the default zone. Never destroyed, so that dates
// held by other static objects stay usable until the very end of the process.
struct ZoneRegistry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const TimeZone::Impl>, std::less<>> zones;
  std::set<std::string, std::less<>> unknownNames;
  std::shared_ptr<const TimeZone::Impl> defaultZone;

  static ZoneRegistry& shared() {
    static ZoneRegistry* registry = new ZoneRegistry;
    return *registry;
  }

  // Caller holds the mutex.
  std::shared_ptr<const TimeZone::Impl> find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = zones.find(name); it != zones.end()) return it->second;
    if (unknownNames.find(name) != unknownNames.end()) return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(name)));
    icu::UnicodeString id;
    if (zone == nullptr || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
      if (unknownNames.size() >= kMaxRememberedUnknownNames) unknownNames.clear();
      unknownNames.emplace(name);
      return nullptr;
    }
    auto impl = TimeZone::Impl::fromIcu(*zone);
    zones.emplace(std::string(name), impl);
    return impl;
  }

  std::shared_ptr<const TimeZone::Impl> utc() {
    if (auto zone = find("UTC")) return zone;
    return TimeZone::Impl::fixed("UTC", 0);
  }

  // Caller holds the mutex. TZ names the zone (":Europe/Paris" and zoneinfo paths too; an empty
  // TZ is UTC, as the C library reads it). Without TZ, or with one that names no zone, the
  // host's zone as ICU detects it (the /etc/localtime link).
  std::shared_ptr<const TimeZone::Impl> detectDefault() {
    if (const char* tz = std::getenv("TZ")) {
      std::string_view value(tz);
      if (value.empty()) return utc();
      if (value.front() == ':') value.remove_prefix(1);
      if (auto pos = value.find("zoneinfo/"); pos != std::string_view::npos)
        value.remove_prefix(pos + 9);
      for (std::string_view prefix : {"posix/", "right/"})
        if (value.substr(0, prefix.size()) == prefix) value.remove_prefix(prefix.size());
      if (auto zone = find(value)) return zone;
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host != nullptr) {
      icu::UnicodeString id;
      host->getID(id);
      if (id != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        if (auto zone = find(toUtf8(id))) return zone;
        return TimeZone::Impl::fromIcu(*host);
      }
    }
    return utc();
  }
};

}  // namespace

TimeZone::TimeZone() : TimeZone(defaultZone()) {}

TimeZone::TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

TimeZone TimeZone::defaultZone() {
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  if (!registry.defaultZone) registry.defaultZone = registry.detectDefault();
  return TimeZone(registry.defaultZone);
}

TimeZone TimeZone::utc() {
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  return TimeZone(registry.utc());
}

TimeZone TimeZone::named(std::string_view name) {
  if (auto zone = lookup(name)) return *zone;
  return defaultZone();
}

std::optional<TimeZone> TimeZone::lookup(std::string_view name) {
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  if (auto zone = registry.find(name)) return TimeZone(zone);
  return std::nullopt;
}

std::optional<std::string> TimeZone::olsonIdForWindowsName(std::string_view windowsName) {
  if (windowsName.empty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString id;
  icu::TimeZone::getIDForWindowsID(fromUtf8(windowsName), "001", id, status);
  if (U_FAILURE(status) || id.isEmpty()) return std::nullopt;
  return toUtf8(id);
}

void TimeZone::resetDefault() {
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  registry.defaultZone.reset();
}

const std::string& TimeZone::name() const {
  return impl_->name;
}

int TimeZone::offsetAt(double instant) const {
  return impl_->offsetAt(instant);
}

int TimeZone::offsetForLocal(double localSeconds) const {
  return impl_->offsetForLocal(localSeconds);
}

bool TimeZone::operator==(const TimeZone& other) const {
  return impl_ == other.impl_ || impl_->name == other.impl_->name;
}

}  // namespace tw
