#include "base/TimeZone.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "base/TimeZonePosixRule.h"

namespace tw {
namespace {

// A zone's offsets come from two tables of its changes: its history up to 1 January 2101 (UTC),
// built when the zone is first used, and the 400 years from then on, built when a date that late
// is first asked for. From 2101 on every zone follows its final annual rule, and Gregorian dates
// repeat, weekdays included, every 400 years (146097 days), so an instant after 2501 reads its
// offset from the second table at the same point of the cycle.
constexpr double kSecondsPerDay = 86400.0;
constexpr double kHistoryStart = -719162.0 * kSecondsPerDay;         // 0001-01-01T00:00:00Z
constexpr double kCycleStart = 47847.0 * kSecondsPerDay;             // 2101-01-01T00:00:00Z
constexpr double kCycleLength = 146097.0 * kSecondsPerDay;           // 400 Gregorian years
constexpr double kCycleEnd = kCycleStart + kCycleLength;             // 2501-01-01T00:00:00Z
constexpr double kCycleTableEnd = kCycleEnd + 3.0 * kSecondsPerDay;  // margin for wall times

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

struct OffsetTable;

// The spans between changes that a thread's last lookups in one table fell into: dates worked on
// one after the other mostly lie between the same two changes. Each thread keeps its own, for a
// few tables at once, so that threads walking different dates neither overwrite each other's
// nor share a cache line that every lookup writes. A value is only a hint, checked before use.
struct SpanMemo {
  const OffsetTable* table = nullptr;
  std::uint32_t instantSpan = 0;
  std::uint32_t localSpan = 0;
};

SpanMemo& spanMemoFor(const OffsetTable* table) {
  thread_local std::array<SpanMemo, 8> memos;
  const auto address = reinterpret_cast<std::uintptr_t>(table);
  SpanMemo& memo = memos[((address >> 4) ^ (address >> 10)) % memos.size()];
  if (memo.table != table) memo = {table, 0, 0};
  return memo;
}

// The offset changes of a zone over a span of time, sorted, with an index of fixed-length spans
// into them so that a lookup steps over a few changes only. Never changed once built.
struct OffsetTable {
  struct Change {
    double at;  // UTC instant, ascending
    // Wall time from which the change is behind us: its instant read in the larger of the two
    // offsets. Earlier wall times (those the change skips or repeats included) take `before`.
    double localLimit;
    int before;  // offset in force up to the change
    int after;   // offset from the change on
  };
  static constexpr double kBucketSeconds = 4194304.0;  // 2^22 s, about 49 days

  int initialOffset = 0;  // in force before the first change
  std::vector<Change> changes;
  // For each span of kBucketSeconds from bucketBase: how many changes lie at or before its start,
  // by instant and by local limit.
  double bucketBase = 0;
  std::vector<std::uint32_t> changesBefore;
  std::vector<std::uint32_t> localLimitsBefore;

  int finalOffset() const { return changes.empty() ? initialOffset : changes.back().after; }

  std::size_t bucketOf(double seconds) const {
    auto bucket = static_cast<std::size_t>((seconds - bucketBase) * (1.0 / kBucketSeconds));
    return std::min(bucket, changesBefore.size() - 1);
  }

  // Whether instant lies from change i - 1 (the start of time for i = 0) to before change i
  // (the end of time for i = changes.size()).
  bool spanHoldsInstant(std::size_t i, double instant) const {
    return i <= changes.size() && (i == 0 || changes[i - 1].at <= instant) &&
           (i == changes.size() || instant < changes[i].at);
  }

  bool spanHoldsLocal(std::size_t i, double local) const {
    return i <= changes.size() && (i == 0 || changes[i - 1].localLimit <= local) &&
           (i == changes.size() || local < changes[i].localLimit);
  }

  int offsetAt(double instant) const {
    if (changes.empty() || !(instant >= changes.front().at)) return initialOffset;
    SpanMemo& memo = spanMemoFor(this);
    std::size_t i = memo.instantSpan;
    if (!spanHoldsInstant(i, instant)) {
      i = changesBefore[bucketOf(instant)];
      while (i < changes.size() && changes[i].at <= instant) ++i;
      memo.instantSpan = static_cast<std::uint32_t>(i);
    }
    return changes[i - 1].after;  // i >= 1: the first change is not later than the instant
  }

  // The span of changes that the wall time falls into, by local limits.
  std::size_t localSpan(double local) const {
    SpanMemo& memo = spanMemoFor(this);
    std::size_t i = memo.localSpan;
    if (!spanHoldsLocal(i, local)) {
      i = local < bucketBase ? 0 : localLimitsBefore[bucketOf(local)];
      while (i < changes.size() && changes[i].localLimit <= local) ++i;
      memo.localSpan = static_cast<std::uint32_t>(i);
    }
    return i;
  }

  // In force in a span: every change's `before` is the `after` of the change before it.
  int spanOffset(std::size_t i) const {
    return i < changes.size() ? changes[i].before : changes.back().after;
  }

  int offsetForLocal(double local) const {
    if (changes.empty() || std::isnan(local)) return initialOffset;
    return spanOffset(localSpan(local));
  }

  // offsetForLocal and offsetAt of the instant it gives, in one look where both fall into the
  // same span (every wall time but those a change skips).
  TimeZone::LocalOffsets offsetsForLocal(double local) const {
    if (changes.empty() || std::isnan(local)) return {initialOffset, initialOffset};
    const std::size_t i = localSpan(local);
    const int forLocal = spanOffset(i);
    const double instant = local - forLocal;
    if (spanHoldsInstant(i, instant)) return {forLocal, forLocal};
    return {forLocal, offsetAt(instant)};
  }

  // Appends a change at the instant to the offset; false when it changes nothing.
  bool append(double at, int offset) {
    const int previous = changes.empty() ? initialOffset : changes.back().after;
    if (offset == previous) return false;
    double limit = at + std::max(previous, offset);
    if (!changes.empty()) limit = std::max(limit, changes.back().localLimit);
    changes.push_back({at, limit, previous, offset});
    return true;
  }

  // Reads the zone's changes in [from, to) from ICU, starting from the offset in force at from.
  void read(const icu::BasicTimeZone& zone, double from, double to, int offsetAtFrom) {
    initialOffset = offsetAtFrom;
    icu::TimeZoneTransition transition;
    UDate base = from * 1000.0;
    while (zone.getNextTransition(base, false, transition)) {
      UDate at = transition.getTime();
      if (!(at > base) || at >= to * 1000.0) break;
      base = at;
      const icu::TimeZoneRule* next = transition.getTo();
      if (next == nullptr) break;
      // A change of name or of the raw/DST split only is no change.
      append(at / 1000.0, secondsFromMillis(next->getRawOffset() + next->getDSTSavings()));
    }
    buildIndex(to);
  }

  // The changes of a POSIX rule in [from, to): two each year.
  void read(const TimeZonePosixRule& rule, double from, double to) {
    // The C library applies the rule from 1970 on; before that, standard time holds.
    const int firstYear =
        std::max(1970, static_cast<int>(std::floor(from / (365.2425 * kSecondsPerDay))) + 1970);
    const int lastYear = static_cast<int>(std::ceil(to / (365.2425 * kSecondsPerDay))) + 1970;
    std::vector<std::pair<double, int>> all;
    for (int year = firstYear == 1970 ? 1970 : firstYear - 1; year <= lastYear; ++year) {
      auto [start, end] = rule.changesIn(year);
      all.emplace_back(start, rule.daylightOffset());
      all.emplace_back(end, rule.standardOffset());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // In force at from: the offset the last change before it set; before 1970, the one the
    // first change of 1970 leaves (standard time in the north, daylight time in the south), as
    // the C library has it.
    initialOffset =
        all.front().second == rule.daylightOffset() ? rule.standardOffset() : rule.daylightOffset();
    for (const auto& [at, offset] : all)
      if (at < from) initialOffset = offset;
    for (const auto& [at, offset] : all)
      if (at >= from && at < to) append(at, offset);
    buildIndex(to);
  }

  void buildIndex(double to) {
    if (changes.empty()) return;
    bucketBase = std::floor(changes.front().at);
    const auto buckets =
        static_cast<std::size_t>(std::max(0.0, to - bucketBase) / kBucketSeconds) + 2;
    changesBefore.resize(buckets);
    localLimitsBefore.resize(buckets);
    std::uint32_t byInstant = 0, byLocal = 0;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
      const double start = bucketBase + static_cast<double>(bucket) * kBucketSeconds;
      while (byInstant < changes.size() && changes[byInstant].at <= start) ++byInstant;
      while (byLocal < changes.size() && changes[byLocal].localLimit <= start) ++byLocal;
      changesBefore[bucket] = byInstant;
      localLimitsBefore[bucket] = byLocal;
    }
  }
};

}  // namespace

// Shared by every handle of the zone; reading it needs no lock (the cycle table is built once,
// under the mutex, and never changed after the flag says it is there).
struct TimeZone::Impl {
  std::string name;
  OffsetTable history;
  std::unique_ptr<icu::BasicTimeZone> source;  // for the cycle table; none for a fixed offset
  mutable std::atomic<bool> cycleReady{false};
  mutable std::mutex cycleMutex;
  mutable OffsetTable cycle;

  const OffsetTable& cycleTable() const {
    if (!cycleReady.load(std::memory_order_acquire)) {
      std::lock_guard lock(cycleMutex);
      if (!cycleReady.load(std::memory_order_relaxed)) {
        if (source)
          cycle.read(*source, kCycleStart, kCycleTableEnd, history.finalOffset());
        else
          cycle.initialOffset = history.finalOffset();
        cycleReady.store(true, std::memory_order_release);
      }
    }
    return cycle;
  }

  int offsetAt(double instant) const {
    if (!(instant >= kCycleStart)) return history.offsetAt(instant);
    return cycleTable().offsetAt(intoCycle(instant));
  }

  int offsetForLocal(double local) const {
    if (!(local >= kCycleStart)) return history.offsetForLocal(local);
    return cycleTable().offsetForLocal(intoCycle(local));
  }

  LocalOffsets offsetsForLocal(double local) const {
    // Far enough before the cycle table that the instant is before it too (offsets stay within
    // a day).
    if (local < kCycleStart - 2 * kSecondsPerDay) return history.offsetsForLocal(local);
    const int forLocal = offsetForLocal(local);
    return {forLocal, offsetAt(local - forLocal)};
  }

  static std::unique_ptr<Impl> fixed(std::string name, int offset) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::move(name);
    impl->history.initialOffset = offset;
    return impl;
  }

  // A zone that follows a POSIX rule in every year; its name is the rule's text.
  static std::unique_ptr<Impl> fromPosixRule(std::string name, const TimeZonePosixRule& rule) {
    if (!rule.hasDaylightTime()) return fixed(std::move(name), rule.standardOffset());
    auto impl = std::make_unique<Impl>();
    impl->name = std::move(name);
    impl->history.read(rule, kHistoryStart, kCycleStart);
    impl->cycle.read(rule, kCycleStart, kCycleTableEnd);
    impl->cycleReady.store(true, std::memory_order_release);
    return impl;
  }

  static std::unique_ptr<Impl> fromIcu(const icu::TimeZone& zone) {
    auto impl = std::make_unique<Impl>();
    icu::UnicodeString id;
    impl->name = toUtf8(zone.getID(id));
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    zone.getOffset(kHistoryStart * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) raw = dst = 0;
    const int initial = secondsFromMillis(raw + dst);
    if (const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone)) {
      impl->source.reset(basic->clone());
      impl->history.read(*impl->source, kHistoryStart, kCycleStart, initial);
    } else {
      impl->history.initialOffset = initial;  // no changes to read: a fixed offset
    }
    return impl;
  }
};

namespace {

constexpr std::size_t kMaxRememberedUnknownNames = 1024;

// The process-wide cache of zones by name, and the default zone. Never destroyed, and no zone is
// ever given up, so that handles are plain pointers and dates held by other static objects stay
// usable until the very end of the process.
struct ZoneRegistry {
  using Impl = TimeZone::Impl;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<const Impl>, std::less<>> zones;
  std::set<std::string, std::less<>> unknownNames;
  // Zones that are not in the database under their name: the host's, and UTC without one.
  std::map<std::string, std::unique_ptr<const Impl>, std::less<>> unlistedZones;
  // Read without the mutex by defaultZone(); written under it.
  std::atomic<const Impl*> defaultZone{nullptr};

  static ZoneRegistry& shared() {
    static ZoneRegistry* registry = new ZoneRegistry;
    return *registry;
  }

  // Caller holds the mutex.
  const Impl* find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = zones.find(name); it != zones.end()) return it->second.get();
    if (unknownNames.find(name) != unknownNames.end()) return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(name)));
    icu::UnicodeString id;
    if (zone == nullptr || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
      if (unknownNames.size() >= kMaxRememberedUnknownNames) unknownNames.clear();
      unknownNames.emplace(name);
      return nullptr;
    }
    return zones.emplace(std::string(name), Impl::fromIcu(*zone)).first->second.get();
  }

  static bool isDatabaseId(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool system = false;
    icu::TimeZone::getCanonicalID(fromUtf8(name), canonical, system, status);
    return U_SUCCESS(status) && system;
  }

  // Caller holds the mutex. The zone make() gives for a name, made once and kept.
  template <class Make>
  const Impl* unlisted(const std::string& name, Make make) {
    auto it = unlistedZones.find(name);
    if (it == unlistedZones.end()) it = unlistedZones.emplace(name, make()).first;
    return it->second.get();
  }

  // Caller holds the mutex.
  const Impl* utc() {
    if (auto zone = find("UTC")) return zone;
    return unlisted("UTC", [] { return Impl::fixed("UTC", 0); });
  }

  // Caller holds the mutex. TZ as the C library reads it: a zone's name (":Europe/Paris" and
  // zoneinfo paths too), else a POSIX rule ("CET-1CEST,M3.5.0,M10.5.0/3", "<+03>-3"); an empty
  // TZ, or one that is neither, is UTC. Without TZ, the host's zone as ICU detects it (the
  // /etc/localtime link).
  const Impl* detectDefault() {
    if (const char* tz = std::getenv("TZ")) {
      std::string_view value(tz);
      if (value.empty()) return utc();
      if (value.front() == ':') value.remove_prefix(1);
      std::string_view name = value;
      if (auto pos = name.find("zoneinfo/"); pos != std::string_view::npos)
        name.remove_prefix(pos + 9);
      for (std::string_view prefix : {"posix/", "right/"})
        if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
      // ICU also reads custom ids such as "GMT+5" (five hours east), which the C library reads
      // as a POSIX rule (five hours west): only ids of the database count as names here.
      if (isDatabaseId(name))
        if (auto zone = find(name)) return zone;
      if (auto rule = TimeZonePosixRule::parse(value)) {
        const std::string text(value);
        return unlisted(text, [&] { return Impl::fromPosixRule(text, *rule); });
      }
      // A path to a zone file outside the database: the host's zone, below.
      if (value.front() != '/') return utc();
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host != nullptr) {
      icu::UnicodeString id;
      host->getID(id);
      if (id != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        const std::string name = toUtf8(id);
        if (auto zone = find(name)) return zone;
        return unlisted(name, [&] { return Impl::fromIcu(*host); });
      }
    }
    return utc();
  }
};

}  // namespace

TimeZone::TimeZone() : TimeZone(defaultZone()) {}

TimeZone TimeZone::defaultZone() {
  auto& registry = ZoneRegistry::shared();
  if (const Impl* zone = registry.defaultZone.load(std::memory_order_acquire))
    return TimeZone(zone);
  std::lock_guard lock(registry.mutex);
  const Impl* zone = registry.defaultZone.load(std::memory_order_relaxed);
  if (!zone) {
    zone = registry.detectDefault();
    registry.defaultZone.store(zone, std::memory_order_release);
  }
  return TimeZone(zone);
}

TimeZone TimeZone::utc() {
  thread_local const Impl* known = nullptr;  // never given up
  if (known) return TimeZone(known);
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  known = registry.utc();
  return TimeZone(known);
}

TimeZone TimeZone::named(std::string_view name) {
  if (auto zone = lookup(name)) return *zone;
  return defaultZone();
}

std::optional<TimeZone> TimeZone::lookup(std::string_view name) {
  // Each thread remembers the last zones it found (a store names a few zones over and over, and
  // readers on many threads would queue for the registry's lock); zones are never given up, so
  // what is remembered stays good.
  struct Remembered {
    std::string name;
    const Impl* zone = nullptr;
  };
  thread_local std::array<Remembered, 8> remembered;
  thread_local std::size_t nextSlot = 0;
  for (const Remembered& entry : remembered)
    if (entry.zone && entry.name == name) return TimeZone(entry.zone);
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  if (auto zone = registry.find(name)) {
    remembered[nextSlot++ % remembered.size()] = {std::string(name), zone};
    return TimeZone(zone);
  }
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
  registry.defaultZone.store(nullptr, std::memory_order_release);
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

TimeZone::LocalOffsets TimeZone::offsetsForLocal(double localSeconds) const {
  return impl_->offsetsForLocal(localSeconds);
}

bool TimeZone::operator==(const TimeZone& other) const {
  return impl_ == other.impl_ || impl_->name == other.impl_->name;
}

}  // namespace tw
