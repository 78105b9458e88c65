// Linking the overriding components of one calendar (RECURRENCE-ID) to the events they override.
#include "calendar/iCalBase.h"
#include "calendar/iCalParser.h"

namespace tw {

void iCalParser::allocateRecurrenceIds(ComponentList& components) {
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
  for (auto& component : overrides) {
    // The first component with the same uid text; a component without a uid matches nothing.
    iCalBase* owner = nullptr;
    if (component->uid()) {
      for (const auto& candidate : components) {
        if (candidate && candidate->uid() && *candidate->uid() == *component->uid()) {
          owner = candidate.get();
          break;
        }
      }
    }
    if (owner)
      owner->addRecurrenceEvent(std::move(component));
    else
      components.push_back(std::move(component));  // an orphan: shown on its own
  }
}

}  // namespace tw
