/*
 * Gives the all-day occurrence its destructor, which adds no cleanup.
 */
#include "model/DataEventAllDay.h"

namespace tw {

DataEventAllDay::~DataEventAllDay() = default;

}  // namespace tw
