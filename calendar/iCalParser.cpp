/*
 * Builds an empty parser and resolves which defaults store it consults.
 */
#include "calendar/iCalParser.h"

#include "calendar/iCalBase.h"
#include "model/DataEvent.h"
#include "platform/DefaultsStore.h"

namespace tw {

iCalParser::iCalParser(StoreLocation location, DefaultsStore* defaults)
    : location_(std::move(location)), defaults_(defaults) {
  calendarsByOrder_.reserve(5);
}

iCalParser::~iCalParser() = default;

// A given store is not owned and must outlive the parser; null selects the global one.
DefaultsStore& iCalParser::defaults() const {
  return defaults_ ? *defaults_ : DefaultsStore::Global();
}

}  // namespace tw
