// AlarmTable: the alarms of one reading of the store by their text, so that the many alarms a
// store writes the same way are one shared object.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tw {

class Alarm;

// An alarm holds only what its own lines say (its action, trigger and repeats, and what the
// component reader takes from its other lines), and nothing changes an alarm once read, so the
// components of a reading may share the alarms read from the same lines. Used from the reader's
// threads at once.
class AlarmTable {
 public:
  // The alarm kept for the lines (its content lines joined by line ends), or none.
  std::shared_ptr<Alarm> find(const std::string& text);
  // Keeps the alarm read from the lines, unless one was kept for them meanwhile: answers the one
  // kept.
  std::shared_ptr<Alarm> keep(const std::string& text, std::shared_ptr<Alarm> alarm);

 private:
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Alarm>> alarms;
  };
  Shard& shardOf(const std::string& text);
  static constexpr std::size_t kShards = 16;
  std::array<Shard, kShards> shards_;
};

}  // namespace tw
