/*
 * Sets up a calendar store and picks its preferences: the DefaultsStore passed in, which has to
 * outlive the store, or the global one when null.
 */
#include "calendar/CalendarStore.h"

#include "base/DefaultsStore.h"
#include "calendar/Component.h"
#include "calendar/Occurrence.h"

namespace tw {

CalendarStore::CalendarStore(StoreLocation location, DefaultsStore* defaults)
    : location_(std::move(location)), defaults_(defaults) {
  calendarsByOrder_.reserve(5);
}

CalendarStore::~CalendarStore() = default;

DefaultsStore& CalendarStore::defaults() const {
  return defaults_ ? *defaults_ : DefaultsStore::Global();
}

}  // namespace tw
