// ComingItemsFinder: the next coming items of the timeline or the list view, as a double click on
// them asks the runner, for the preferences window's command previews.
#pragma once

#include "preferences_window/PreferencesWindowController.h"

namespace tw {

class AddressBook;
class ListViewController;
class TimelineView;

struct ComingItemsFinder {
  // Among the items that start at now or later, soonest first: the first whose double click
  // shows an item (the calendar command) and the first that shows a person (the contacts
  // command). The timeline's cells when there is a timeline, else the list view's rows; the
  // request is the one the cell's or row's own double click makes, with the address book's cards.
  static ComingItems find(const TimelineView* timeline, const ListViewController* list,
                          const AddressBook* addressBook, double now);
};

}  // namespace tw
