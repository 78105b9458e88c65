/*
 * Turns the occurrences delivered by the data model into table rows and keeps them current.
 * newEvents fills displayEvents_; rebuildIndex then drops what has ended, sorts, makes one row
 * without texts per occurrence and books the next rebuild as a callout. Texts follow when
 * objectValue or rows asks for them, and filled_ remembers which rows have theirs. CalendarStore
 * has to run first, since it registers with the model and observes display changes.
 */
#include "model/ListViewController.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/WorkerPool.h"
#include "calendar/CalendarColours.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/Preferences.h"

namespace tw {

namespace {

// Rows whose texts one job makes, and jobs per thread: a thread of the pool pays for itself from
// about 500 rows on (a row's texts take a few microseconds).
constexpr std::size_t kRowsPerSlice = 256;
// Two slices of 256 rows make 512 per thread, just past the break-even point of about 500.
constexpr std::size_t kSlicesPerThread = 2;

// An occurrence without an iCalendar event sorts with an empty uid. The static string keeps the
// returned reference valid after the call.
const std::string& uidOf(const Occurrence& event) {
  static const std::string none;
  return event.icalEvent() ? event.icalEvent()->uidText() : none;
}

}  // namespace

const std::string& ListViewController::Row::valueFor(std::string_view identifier) const {
  static const std::string none;
  if (identifier == "timeLeft") return timeLeft;
  if (identifier == "date") return date;
  if (identifier == "title") return title;
  return none;
}

ListViewController::ListViewController(DataModel* model, Preferences* preferences)
    : model_(model), preferences_(preferences) {
  displayEvents_.reserve(20);
}

ListViewController::~ListViewController() {
  // The observer and the booked callout both point to this object, so they are withdrawn before
  // its members go.
  NotificationCenter::Global().removeObserver(this);
  CalloutQueue::Global().removeCalloutForObject(this);
  if (registered_) model().removeView(this);
}

DataModel& ListViewController::model() const {
  return model_ ? *model_ : DataModel::Global();
}

Preferences& ListViewController::preferences() const {
  return preferences_ ? *preferences_ : Preferences::Global();
}

void ListViewController::CalendarStore(tw::CalendarStore*) {
  // A second call changes nothing, so the observer and the view are added once.
  if (registered_) return;
  displayEvents_.clear();
  eventsInTable_.clear();
  filled_.clear();
  NotificationCenter::Global().addObserver(
      this, notifications::kDisplayUpdate,
      [this](const Notification& notification) { updateDisplay(notification); });
  // Comes before addView because the model reads the span and the offset from this view, and both
  // are 0 until now.
  setupFutureSeconds();
  model().addView(this);
  registered_ = true;
  model().notifyRangeChanged();
  // Builds the rows and books the first renewal even when the model delivered nothing.
  rebuildIndex();
}

void ListViewController::setupFutureSeconds() {
  displayTimeSpan_ = static_cast<double>(preferences().lookaheadSeconds());
  // The window opens a tenth of the look-ahead before now: 86400 seconds give an offset of about
  // -8640, or 2 hours 24 minutes ago.
  displayTimeOffset_ = static_cast<double>(-0.1f) * displayTimeSpan_;
}

CalendarDate ListViewController::earliestDisplayDate() const {
  return CalendarDate::now().addingSeconds(displayTimeOffset_);
}

// Without trickle the delivery replaces the list; with it, only occurrences not yet listed are
// added. Both ways end in rebuildIndex, which removes those that ended before now.
void ListViewController::newEvents(const OccurrenceList& list, bool trickle) {
  setupFutureSeconds();
  CalendarDate earliest = earliestDisplayDate();
  if (!trickle) {
    displayEvents_.clear();
    for (const auto& event : list)
      if (event && event->getEnd().isLaterThan(earliest)) displayEvents_.push_back(event);
  } else {
    // An occurrence already listed stays listed as it is; the delivered copy is dropped. Equal
    // occurrences start at the same instant, so only those are compared (a list of 400,000
    // rows is not walked once per delivered occurrence).
    std::unordered_multimap<double, const Occurrence*> listedByStart;
    // The index holds plain pointers, which stay valid because displayEvents_ owns the occurrences
    // and loses none during this loop.
    if (!list.empty()) {
      listedByStart.reserve(displayEvents_.size());
      for (const auto& shown : displayEvents_)
        listedByStart.emplace(shown->getStart().instant(), shown.get());
    }
    for (const auto& event : list) {
      if (!event) continue;
      auto [first, last] = listedByStart.equal_range(event->getStart().instant());
      bool listed = std::any_of(first, last,
                                [&](const auto& shown) { return shown.second->isEqualTo(*event); });
      if (listed) continue;
      displayEvents_.push_back(event);
      // Indexed at once, so that a duplicate later in the same delivery is dropped too.
      listedByStart.emplace(event->getStart().instant(), event.get());
    }
  }
  rebuildIndex();
}

void ListViewController::removeDeletedEvents() {
  // Read once, so all occurrences are judged against the same instant. One that ends exactly now
  // stays until a later rebuild.
  CalendarDate now = CalendarDate::now();
  std::erase_if(displayEvents_,
                [&](const auto& event) { return event->getEnd().isEarlierThan(now); });
}

bool ListViewController::rowOrderLess(const Occurrence& a, const Occurrence& b) {
  double aStart = a.getStart().instant(), bStart = b.getStart().instant();
  // Each key decides only when those before it are equal: of two occurrences starting at 9:00, the
  // one ending at 9:30 comes before the one ending at 10:00, whatever their summaries.
  if (aStart != bStart) return aStart < bStart;
  double aEnd = a.getEnd().instant(), bEnd = b.getEnd().instant();
  if (aEnd != bEnd) return aEnd < bEnd;
  if (int order = a.summary().compare(b.summary())) return order < 0;
  return uidOf(a) < uidOf(b);
}

void ListViewController::sortEvents() {
  // Swapped arguments put the latest start first. Occurrences equal in all keys keep their order
  // here and so appear the other way round in the rows.
  auto reversed = [](const auto& a, const auto& b) { return rowOrderLess(*b, *a); };
  // A renewal finds them sorted already.
  if (!std::is_sorted(displayEvents_.begin(), displayEvents_.end(), reversed))
    std::stable_sort(displayEvents_.begin(), displayEvents_.end(), reversed);
}

void ListViewController::rebuildIndex() {
  removeDeletedEvents();
  sortEvents();
  std::vector<Row> rows;
  rows.reserve(displayEvents_.size());
  for (auto event = displayEvents_.rbegin(); event != displayEvents_.rend(); ++event)
    rows.push_back({*event, {}, {}, {}});
  eventsInTable_ = std::move(rows);
  // Kept as long as the rows, since fillRow uses one index for both. Clearing the flags has the
  // texts made again, as the time left has moved on.
  filled_.assign(eventsInTable_.size(), false);

  // The earliest text change sets the delay: changes due in 45 and 7200 seconds give 45. An empty
  // list gives 5000, and 0 or less becomes 1, so that rebuilds cannot follow one another without a
  // pause.
  int next = kLongestRenewal;
  for (const auto& event : displayEvents_)
    next = std::min<int>(next, event->whenWillRemainingTimeTextChangeNext());
  CalloutQueue::Global().addUniqueTarget(this, kRebuildIndex, std::max(next, 1));

  // Called last, when rows and flags match again, so the callback can ask for texts at once.
  if (rowsChanged_) rowsChanged_();
}

void ListViewController::updateDisplay(const Notification& notification) {
  if (notification.userInfo[notifications::kWhat].asInteger() ==
      static_cast<int>(DisplayUpdateWhat::LookAhead))
    updateHoursLookAhead();
  rebuildIndex();
}

void ListViewController::updateHoursLookAhead() {
  double oldSpan = displayTimeSpan_;
  setupFutureSeconds();
  // Only a longer look-ahead needs more from the model. The value passed is the window's far edge
  // from now: a span of 172800 with its offset of -17280 gives about 155520.
  if (displayTimeSpan_ > oldSpan)
    model().newLatestOffsetForAView(displayTimeOffset_ + displayTimeSpan_);
}

// The row must be within the table; callers check that. Each call writes only its own row and
// flag, which lets rows() run it from several threads on different rows.
void ListViewController::fillRow(std::size_t row, bool remaining) const {
  if (filled_[row]) return;
  Row& shown = eventsInTable_[row];
  shown.timeLeft = shown.event->timeIntervalToString(remaining);
  shown.date = shown.event->makeDateTimeText();
  shown.title = shown.event->summary();
  filled_[row] = true;
}

const ListViewController::Row& ListViewController::filledRow(std::size_t row) const {
  fillRow(row, Preferences::Global().displayTimeRemaining());
  return eventsInTable_[row];
}

const std::vector<ListViewController::Row>& ListViewController::rows() const {
  // A long listing (the command line's, of a whole store) makes its texts in slices side by
  // side; each row's texts depend on that row alone, and the setting is read here, once.
  const bool remaining = Preferences::Global().displayTimeRemaining();
  const std::size_t count = eventsInTable_.size();
  // Rounded up so that a partial slice counts: 600 rows make 3 slices, the last covering rows 512
  // to 599, and no rows make none.
  const std::size_t slices = (count + kRowsPerSlice - 1) / kRowsPerSlice;
  WorkerPool().forEach(
      slices,
      [&](std::size_t slice) {
        const std::size_t end = std::min(count, (slice + 1) * kRowsPerSlice);
        for (std::size_t row = slice * kRowsPerSlice; row < end; ++row) fillRow(row, remaining);
      },
      kSlicesPerThread);
  return eventsInTable_;
}

std::string ListViewController::objectValue(std::string_view identifier, long row) const {
  // The sign is tested before the cast, as a table may pass -1 for no row.
  if (row < 0 || static_cast<std::size_t>(row) >= eventsInTable_.size()) return {};
  return filledRow(static_cast<std::size_t>(row)).valueFor(identifier);
}

Colour ListViewController::textColour(long row) const {
  auto event = eventForRow(row);
  if (event && event->icalEvent() && event->icalEvent()->calendarColours()) {
    const CalendarColours& colours = *event->icalEvent()->calendarColours();
    // A calendar without a colour (a vdir folder without a "color" file) takes its palette
    // colour, as its cells on the timeline do, rather than the white of no theme.
    return colours.hasThemeColours() ? colours.todoTextColour() : colours.borderColour();
  }
  return Colour::rgb(0, 0, 0);
}

std::shared_ptr<Occurrence> ListViewController::eventForRow(long row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= eventsInTable_.size()) return nullptr;
  // The caller shares ownership, so the occurrence outlives a rebuild that drops its row.
  return eventsInTable_[row].event;
}

void ListViewController::performCallout(Selector selector, void*) {
  // Each rebuild books the next one, which keeps the renewals going.
  if (selector == kRebuildIndex) rebuildIndex();
}

}  // namespace tw
