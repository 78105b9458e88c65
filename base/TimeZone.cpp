#include "base/TimeZone.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <unistd.h>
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

#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/SystemZoneDatabase.h"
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

  // Reads the changes of a zone of the system's database in [from, to).
  void read(const cctz::time_zone& zone, double from, double to) {
    using Seconds = cctz::time_point<cctz::seconds>;
    const auto toPoint = [](double seconds) {
      return Seconds(cctz::seconds(static_cast<std::int64_t>(std::floor(seconds))));
    };
    Seconds point = toPoint(from);
    initialOffset = zone.lookup(point).offset;
    const Seconds end = toPoint(to);
    // cctz lists the changes up to some 400 years past the zone file's last one, and answers
    // lookups beyond; by then the zone follows its final rule, which repeats every 400 years.
    const cctz::seconds cycle(static_cast<std::int64_t>(kCycleLength));
    cctz::time_zone::civil_transition transition;
    const auto wallSeconds = [](const cctz::civil_second& wall) {
      return static_cast<std::int64_t>(wall - cctz::civil_second());
    };
    int offset = initialOffset;
    for (;;) {
      // A change leaves the wall time `from` (read in the offset in force before it) for `to`.
      Seconds at = point;
      if (zone.next_transition(point, &transition))
        at = Seconds(cctz::seconds(wallSeconds(transition.from) - offset));
      const int change =
          static_cast<int>(wallSeconds(transition.to) - wallSeconds(transition.from));
      if (!(at > point)) {
        // Past the listed changes: the change 400 years earlier, where the zone's lookups say
        // it happens here too (a zone without a final rule has none).
        if (!zone.next_transition(point - cycle, &transition)) break;
        at = Seconds(cctz::seconds(wallSeconds(transition.from) - offset)) + cycle;
        const int shifted =
            static_cast<int>(wallSeconds(transition.to) - wallSeconds(transition.from));
        if (!(at > point) || at >= end || zone.lookup(at).offset != offset + shifted ||
            zone.lookup(at - cctz::seconds(1)).offset != offset)
          break;
        point = at;
        offset += shifted;
        append(static_cast<double>(at.time_since_epoch().count()), offset);
        continue;
      }
      if (at >= end) break;
      point = at;
      offset += change;
      append(static_cast<double>(at.time_since_epoch().count()), offset);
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
  // Where the changes come from, for the cycle table and for daylight time: the system's zone
  // file, else ICU's zone, else the POSIX rule; none of them for a fixed offset.
  std::optional<cctz::time_zone> system;
  std::unique_ptr<icu::BasicTimeZone> source;
  std::optional<TimeZonePosixRule> rule;
  mutable std::atomic<bool> cycleReady{false};
  mutable std::mutex cycleMutex;
  mutable OffsetTable cycle;

  const OffsetTable& cycleTable() const {
    if (!cycleReady.load(std::memory_order_acquire)) {
      std::lock_guard lock(cycleMutex);
      if (!cycleReady.load(std::memory_order_relaxed)) {
        if (system)
          cycle.read(*system, kCycleStart, kCycleTableEnd);
        else if (source)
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

  bool isDaylightTimeAt(double instant) const {
    if (!std::isfinite(instant)) return false;
    instant = std::clamp(instant, -1e14, 1e14);
    if (system)
      return system
          ->lookup(cctz::time_point<cctz::seconds>(
              cctz::seconds(static_cast<std::int64_t>(std::floor(instant)))))
          .is_dst;
    if (source) {
      UErrorCode status = U_ZERO_ERROR;
      int32_t raw = 0, dst = 0;
      source->getOffset(instant * 1000.0, false, raw, dst, status);
      return U_SUCCESS(status) && dst != 0;
    }
    if (rule) return rule->hasDaylightTime() && offsetAt(instant) == rule->daylightOffset();
    return false;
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
    impl->rule = rule;
    impl->history.read(rule, kHistoryStart, kCycleStart);
    impl->cycle.read(rule, kCycleStart, kCycleTableEnd);
    impl->cycleReady.store(true, std::memory_order_release);
    return impl;
  }

  // A zone of the system's database, under the name it was asked for.
  static std::unique_ptr<Impl> fromSystem(std::string name, const cctz::time_zone& zone) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::move(name);
    impl->system = zone;
    impl->history.read(zone, kHistoryStart, kCycleStart);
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
constexpr std::size_t kMaxReportedNames = 1024;

// The zone name a path into a zone folder stands for ("/usr/share/zoneinfo/posix/Europe/Paris"
// is "Europe/Paris"), or the text itself when it is no such path.
std::string_view zoneNameOfPath(std::string_view value) {
  std::string_view name = value;
  if (auto pos = name.rfind("zoneinfo/"); pos != std::string_view::npos)
    name.remove_prefix(pos + 9);
  for (std::string_view prefix : {"posix/", "right/"})
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  return name;
}

// What a symbolic link leads to, or "" when the path is none.
std::string linkTarget(const char* path) {
  char target[4096];
  const ssize_t length = ::readlink(path, target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// The process-wide cache of zones by name, and the default zone. Never destroyed, and no zone is
// ever given up, so that handles are plain pointers and dates held by other static objects stay
// usable until the very end of the process.
struct ZoneRegistry {
  using Impl = TimeZone::Impl;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<const Impl>, std::less<>> zones;
  std::set<std::string, std::less<>> unknownNames;
  // Zones that are not in the database under their name: the host's, TZ's rule or file, and UTC
  // without a database.
  std::map<std::string, std::unique_ptr<const Impl>, std::less<>> unlistedZones;
  // Names already said in the log (unknown, or known to ICU only), so that each is said once.
  std::set<std::string, std::less<>> reportedNames;
  // Whether zones come from the system's files: decided, and said when not, on first use.
  std::optional<bool> systemDatabase;
  // Read without the mutex by defaultZone(); written under it.
  std::atomic<const Impl*> defaultZone{nullptr};

  static ZoneRegistry& shared() {
    static ZoneRegistry* registry = new ZoneRegistry;
    return *registry;
  }

  // Caller holds the mutex.
  bool useSystemDatabase() {
    if (!systemDatabase) {
      systemDatabase = SystemZoneDatabase::isAvailable();
      if (!*systemDatabase) {
        UErrorCode status = U_ZERO_ERROR;
        const char* version = icu::TimeZone::getTZDataVersion(status);
        NSLog("No time zone database in " + SystemZoneDatabase::folder() +
              ": zones come from ICU's data (" + (U_SUCCESS(status) ? version : "of unknown age") +
              "), which may be out of date");
      }
    }
    return *systemDatabase;
  }

  // Caller holds the mutex. Writes the message unless the name was reported before.
  void reportOnce(std::string_view name, const std::string& message) {
    if (reportedNames.find(name) != reportedNames.end()) return;
    if (reportedNames.size() >= kMaxReportedNames) return;
    reportedNames.emplace(name);
    NSLog(message);
  }

  // Caller holds the mutex.
  const Impl* find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = zones.find(name); it != zones.end()) return it->second.get();
    if (unknownNames.find(name) != unknownNames.end()) return nullptr;
    std::unique_ptr<Impl> zone = load(name);
    if (!zone) {
      if (unknownNames.size() >= kMaxRememberedUnknownNames) unknownNames.clear();
      unknownNames.emplace(name);
      return nullptr;
    }
    return zones.emplace(std::string(name), std::move(zone)).first->second.get();
  }

  // Caller holds the mutex. The zone of the name from the system's files: under the name itself,
  // else under the names ICU counts as the same zone (its canonical id and its aliases, such as
  // "Asia/Calcutta" for "Asia/Kolkata"). A name the system lacks but ICU knows takes ICU's data
  // (said in the log); one that neither knows, none.
  std::unique_ptr<Impl> load(std::string_view name) {
    // UTC is the same everywhere: no file to read (start-up reads it on every run).
    if (name == "UTC" || name == "Etc/UTC") return Impl::fixed(std::string(name), 0);
    const bool system = useSystemDatabase();
    if (system) {
      // The zone folder's "posix/" and "right/" copies stand for the zones themselves (those in
      // "right/" count leap seconds, which no calendar means).
      std::string_view file = name;
      for (std::string_view prefix : {"posix/", "right/"})
        if (file.substr(0, prefix.size()) == prefix) file.remove_prefix(prefix.size());
      if (auto zone = SystemZoneDatabase::load(file))
        return Impl::fromSystem(std::string(name), *zone);
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(name)));
    icu::UnicodeString id;
    if (zone == nullptr || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
      return nullptr;
    if (!system) return Impl::fromIcu(*zone);
    for (const std::string& other : icuEquivalents(name))
      if (auto systemZone = SystemZoneDatabase::load(other))
        return Impl::fromSystem(toUtf8(id), *systemZone);
    reportOnce(name, "Time zone '" + std::string(name) + "' is not in the system's database (" +
                         SystemZoneDatabase::folder() +
                         "): its times follow ICU's data, which may be out of date");
    return Impl::fromIcu(*zone);
  }

  static std::vector<std::string> icuEquivalents(std::string_view name) {
    std::vector<std::string> names;
    const icu::UnicodeString id = fromUtf8(name);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystem = false;
    icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
    if (U_SUCCESS(status) && isSystem) names.push_back(toUtf8(canonical));
    for (const icu::UnicodeString& of : {id, canonical}) {
      const int32_t count = icu::TimeZone::countEquivalentIDs(of);
      for (int32_t i = 0; i < count; ++i)
        names.push_back(toUtf8(icu::TimeZone::getEquivalentID(of, i)));
    }
    return names;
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

  // Caller holds the mutex. TZ as the C library reads it: a zone file's name (":Europe/Paris",
  // zoneinfo paths too) or path, else a POSIX rule ("CET-1CEST,M3.5.0,M10.5.0/3", "<+03>-3"); an
  // empty TZ, or one that is neither, is UTC. Without TZ, the host's zone: /etc/localtime, named
  // by where it links to.
  const Impl* detectDefault() {
    const bool system = useSystemDatabase();
    if (const char* tz = std::getenv("TZ")) {
      std::string_view value(tz);
      if (value.empty()) return utc();
      if (value.front() == ':') value.remove_prefix(1);
      const std::string_view name = zoneNameOfPath(value);
      if (!name.empty() && name.front() == '/') {
        // A zone file outside any zone folder.
        const std::string path(name);
        if (auto zone = SystemZoneDatabase::loadFile(path))
          return unlisted(path, [&] { return Impl::fromSystem(path, *zone); });
      } else if (system ? SystemZoneDatabase::isSafeName(name) &&
                              FileSystem::info(FileSystem::join(SystemZoneDatabase::folder(), name))
                                      .type == FileInfo::Type::Regular
                        : isDatabaseId(name)) {
        // ICU also reads custom ids such as "GMT+5" (five hours east), which the C library reads
        // as a POSIX rule (five hours west): only the database's names count here.
        if (auto zone = find(name)) return zone;
      }
      if (auto rule = TimeZonePosixRule::parse(value)) {
        const std::string text(value);
        return unlisted(text, [&] { return Impl::fromPosixRule(text, *rule); });
      }
      // A path that is no zone file: the host's zone, below.
      if (value.front() != '/') return utc();
    }
    if (system) {
      if (auto zone = SystemZoneDatabase::loadFile("/etc/localtime")) {
        std::string name(zoneNameOfPath(linkTarget("/etc/localtime")));
        if (!SystemZoneDatabase::isSafeName(name)) {
          // A copy rather than a link: Debian names it in /etc/timezone.
          auto named = FileSystem::readFile("/etc/timezone", 256);
          name = named ? named->substr(0, named->find_first_of("\r\n")) : std::string();
          if (!SystemZoneDatabase::isSafeName(name)) name = "localtime";
        }
        return unlisted("/etc/localtime", [&] { return Impl::fromSystem(name, *zone); });
      }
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
  if (!name.empty()) reportUnknown(name);
  return defaultZone();
}

void TimeZone::reportUnknown(std::string_view name) {
  // Each thread remembers the last names it reported, so that a file full of one unknown name
  // does not queue its reader on the registry's lock.
  thread_local std::array<std::string, 4> reported;
  thread_local std::size_t nextSlot = 0;
  for (const std::string& entry : reported)
    if (!entry.empty() && entry == name) return;
  reported[nextSlot++ % reported.size()] = std::string(name);
  const TimeZone fallback = defaultZone();
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  registry.reportOnce(name, "Unknown time zone '" + std::string(name) +
                                "': its times are read in " + fallback.name());
}

std::optional<TimeZone> TimeZone::lookup(std::string_view name) {
  // Each thread remembers the last names it looked up (a store names a few zones over and over,
  // and readers on many threads would queue for the registry's lock), found or not; zones are
  // never given up, so what is remembered stays good.
  struct Remembered {
    std::string name;
    const Impl* zone = nullptr;
    bool used = false;
  };
  thread_local std::array<Remembered, 8> remembered;
  thread_local std::size_t nextSlot = 0;
  for (const Remembered& entry : remembered) {
    if (entry.used && entry.name == name) {
      if (entry.zone) return TimeZone(entry.zone);
      return std::nullopt;
    }
  }
  auto& registry = ZoneRegistry::shared();
  std::lock_guard lock(registry.mutex);
  const Impl* zone = registry.find(name);
  remembered[nextSlot++ % remembered.size()] = {std::string(name), zone, true};
  if (zone) return TimeZone(zone);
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

bool TimeZone::isDaylightTimeAt(double instant) const {
  return impl_->isDaylightTimeAt(instant);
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
