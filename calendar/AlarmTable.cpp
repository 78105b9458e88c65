/*
 * Spreads the alarms over shards by the hash of their text, each under its own mutex, so threads
 * handling different texts seldom wait for each other.
 */
#include "calendar/AlarmTable.h"

#include <functional>

namespace tw {

AlarmTable::Shard& AlarmTable::shardOf(const std::string& text) {
  return shards_[std::hash<std::string>()(text) % kShards];
}

std::shared_ptr<Alarm> AlarmTable::find(const std::string& text) {
  Shard& shard = shardOf(text);
  std::lock_guard lock(shard.mutex);
  auto found = shard.alarms.find(text);
  return found == shard.alarms.end() ? nullptr : found->second;
}

std::shared_ptr<Alarm> AlarmTable::keep(const std::string& text, std::shared_ptr<Alarm> alarm) {
  Shard& shard = shardOf(text);
  std::lock_guard lock(shard.mutex);
  // emplace leaves an existing entry alone, so two threads that read the same lines both end up
  // with the first one's alarm.
  return shard.alarms.emplace(text, std::move(alarm)).first->second;
}

}  // namespace tw
