// Linking the overriding components of one calendar (RECURRENCE-ID) to the events they override,
// after the calendar's files are read: older copies of a series are dropped first, and of the
// overrides that name one occurrence the latest is kept.
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "calendar/Event.h"

namespace tw {
namespace {

// Whether the component is the master of a series: an event with a UID and a rule, overriding
// nothing.
bool isSeriesMaster(const Component& component) {
  return component.uid() && !component.uid()->empty() && !component.recurrenceDate() &&
         component.rFrequency() != Component::kNone && dynamic_cast<const Event*>(&component);
}

// Of the masters of one UID, keeps the one with the highest SEQUENCE (the later one in reading
// order on a tie) and logs the UID once.
void keepLatestSeries(ComponentList& components) {
  // The masters by uid, in reading order within each uid: one sort, no allocation per entry.
  std::vector<std::pair<std::string_view, std::size_t>> masters;
  for (std::size_t i = 0; i < components.size(); ++i)
    if (components[i] && isSeriesMaster(*components[i]))
      masters.emplace_back(*components[i]->uid(), i);
  std::sort(masters.begin(), masters.end());
  std::vector<bool> dropped;
  for (std::size_t g = 0; g < masters.size();) {
    std::size_t end = g + 1;
    while (end < masters.size() && masters[end].first == masters[g].first) ++end;
    if (end - g > 1) {
      if (dropped.empty()) dropped.resize(components.size());
      std::size_t kept = masters[g].second;
      for (std::size_t k = g + 1; k < end; ++k) {
        const std::size_t i = masters[k].second;
        if (components[i]->sequence() >= components[kept]->sequence()) {
          dropped[kept] = true;
          kept = i;
        } else {
          dropped[i] = true;
        }
      }
      NSLog("More than one copy of the recurring event with the UID '" +
            std::string(masters[g].first) + "'; showing the one with the highest SEQUENCE.");
    }
    g = end;
  }
  if (dropped.empty()) return;
  ComponentList rest;
  rest.reserve(components.size());
  for (std::size_t i = 0; i < components.size(); ++i)
    if (!dropped[i]) rest.push_back(std::move(components[i]));
  components = std::move(rest);
}

}  // namespace

void Component::dropRepeatedRecurrenceEvents() {
  if (recurrenceEvents().size() < 2) return;
  auto& overrides = recurrence().recurrenceEvents;
  // The occurrence each names, as a number: its day for an all-day series, else its instant.
  auto key = [this](const Component& component) {
    const CalendarDate& date = *component.recurrenceDate();
    if (allDayEvent_) return static_cast<double>(date.dayOfCommonEra());
    return date.instant();
  };
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(overrides.size());
  for (std::size_t i = 0; i < overrides.size(); ++i)
    if (overrides[i] && overrides[i]->recurrenceDate()) order.emplace_back(key(*overrides[i]), i);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> dropped(overrides.size());
  bool any = false;
  for (std::size_t g = 0; g < order.size();) {
    std::size_t end = g + 1;
    while (end < order.size() && order[end].first == order[g].first) ++end;
    std::size_t best = order[g].second;
    for (std::size_t k = g + 1; k < end; ++k) {
      const std::size_t i = order[k].second;
      if (overrides[i]->sequence() >= overrides[best]->sequence()) best = i;  // later on a tie
    }
    for (std::size_t k = g; k < end; ++k)
      if (order[k].second != best) dropped[order[k].second] = any = true;
    g = end;
  }
  if (!any) return;
  std::vector<std::shared_ptr<Component>> rest;
  for (std::size_t i = 0; i < overrides.size(); ++i)
    if (!dropped[i]) rest.push_back(std::move(overrides[i]));
  overrides = std::move(rest);
}

void CalendarStore::allocateRecurrenceIds(ComponentList& components) {
  keepLatestSeries(components);
  ComponentList overrides;
  ComponentList rest;
  rest.reserve(components.size());
  for (auto& component : components) {
    if (component && component->recurrenceDate())
      overrides.push_back(std::move(component));
    else
      rest.push_back(std::move(component));
  }
  components = std::move(rest);
  if (overrides.empty()) return;

  // The first component of each uid text, by a sorted list of the components' uids (in reading
  // order within a uid), then among the orphans appended so far; a component without a uid
  // matches nothing.
  std::vector<std::pair<std::string_view, Component*>> byUid;
  byUid.reserve(components.size());
  for (const auto& candidate : components)
    if (candidate && candidate->uid()) byUid.emplace_back(*candidate->uid(), candidate.get());
  std::stable_sort(byUid.begin(), byUid.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::unordered_map<std::string_view, Component*> orphans;
  auto firstOfUid = [&](std::string_view uid) -> Component* {
    auto found =
        std::lower_bound(byUid.begin(), byUid.end(), uid,
                         [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (found != byUid.end() && found->first == uid) return found->second;
    auto orphan = orphans.find(uid);
    return orphan != orphans.end() ? orphan->second : nullptr;
  };
  std::vector<Component*> owners;
  for (auto& component : overrides) {
    Component* owner = component->uid() ? firstOfUid(*component->uid()) : nullptr;
    if (owner) {
      if (owner->recurrenceEvents().empty()) owners.push_back(owner);
      owner->addRecurrenceEvent(std::move(component));
    } else {
      // An orphan: shown on its own, and a candidate for the overrides after it.
      if (component->uid()) orphans.emplace(*component->uid(), component.get());
      components.push_back(std::move(component));
    }
  }
  for (Component* owner : owners) owner->dropRepeatedRecurrenceEvents();
}

}  // namespace tw
