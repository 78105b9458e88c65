/*
 * Lists the model's calendars in a table and lets the controls beside it edit the selected one.
 * The selection is held as a calendar key and looked up again at each use, so it survives the
 * model replacing its calendar objects. Choosing a row stores the key and has setControls fill the
 * controls; an edit goes the other way, from a control's action into the Calendar and out as a
 * notification. The include choice and the colours are announced after a short delay, the other
 * edits at once. When the data changes, the rows are reloaded and the selection is found again by
 * key.
 */
#include "preferences_window/CalendarTableController.h"

#include "base/NotificationCenter.h"
#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarColours.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "ui/Button.h"
#include "ui/ColourWell.h"
#include "ui/ControlWindow.h"

namespace tw {

// The table is held as a pointer and may be missing, so its uses are guarded; the other controls
// are references into the window, which must outlive this object.
CalendarTableController::CalendarTableController(ControlWindow& window, DataModel& model,
                                                 Colour tableBackground)
    : window_(window),
      model_(model),
      background_(tableBackground),
      tableView_(window.tableView("calendarTable", tableColumns())),
      includeRadioCluster_(window.controls().radioGroup("includeRadioCluster")),
      specialLookaheadCheckbox_(window.controls().checkBox("specialLookaheadCheckbox")),
      numberTextField_(window.controls().numberField("numberTextField")),
      unitsPopUpButton_(window.controls().popUpButton("unitsPopUpButton")),
      remindersCheckbox_(window.controls().checkBox("remindersCheckbox")),
      defaultReminderField_(window.controls().numberField("defaultReminderField")),
      colourWell_(window.controls().colourWell("calendarColourCW")),
      storeColourButton_(window.controls().button("calendarStoreColourButton")) {
  // The tags are the very numbers stored as the calendar's selected value, so doTheMatrix and
  // setControls pass them on without a mapping.
  includeRadioCluster_.setTags({0, 1, 2});
  numberTextField_.setRange(1, 999);
  // The order matters: the item's index is stored as the calendar's units, 0 for days, 1 for weeks
  // and 2 for months.
  unitsPopUpButton_.setItemTitles(
      {localizedString("days"), localizedString("weeks"), localizedString("months")});
  includeRadioCluster_.setAction([this] { doTheMatrix(); });
  specialLookaheadCheckbox_.setAction([this] { doSpecialLookahead(); });
  numberTextField_.setAction([this] { doNumber(); });
  unitsPopUpButton_.setAction([this] { doUnits(); });
  // In minutes, from 0 up to 7 * 24 * 60 = 10080, one week.
  defaultReminderField_.setRange(0, 7 * 24 * 60);
  remindersCheckbox_.setAction([this] { doReminders(); });
  defaultReminderField_.setAction([this] { doDefaultReminder(); });
  colourWell_.setAction([this] { doColour(); });
  storeColourButton_.setAction([this] { doStoreColour(); });
  NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                           [this](const Notification&) { calendarsReread(); });
  // Comes last because it fills the controls, which need their ranges, tags and item titles by
  // then.
  awakeFromNib();
}

// The observer, the delayed calls and the control actions all capture this object, so each is
// withdrawn before it goes. The window's controls are touched here and must still exist.
CalendarTableController::~CalendarTableController() {
  NotificationCenter::Global().removeObserver(this);
  RunLoop::Global().cancelPerform(this);
  if (tableView_) {
    tableView_->setSelectionAction(nullptr);
    tableView_->setSwatchAction(nullptr);
    tableView_->setDataSource(nullptr);
  }
  includeRadioCluster_.setAction(nullptr);
  specialLookaheadCheckbox_.setAction(nullptr);
  numberTextField_.setAction(nullptr);
  unitsPopUpButton_.setAction(nullptr);
  remindersCheckbox_.setAction(nullptr);
  defaultReminderField_.setAction(nullptr);
  colourWell_.setAction(nullptr);
  storeColourButton_.setAction(nullptr);
}

void CalendarTableController::awakeFromNib() {
  // Before any view asked for events the store has not been read: read its calendars now.
  if (!model_.searchedUntilDate()) model_.icalParser().readPropertyList();
  if (tableView_) {
    tableView_->setEmptyText(localizedString("No calendars found"));
    tableView_->setDataSource(this);
    tableView_->setSelectionAction([this] { tableViewSelectionDidChange(); });
    tableView_->setSwatchAction([this](int row) { doRowColour(row); });
  }
  // Picks the first calendar, or clears the key when there are none; the table then gets row 0 or
  // -1 to match.
  setSelectedCalendar(0);
  if (tableView_) tableView_->selectRow(selectedCalendar() ? 0 : -1);
  setControls();
}

std::vector<TableColumn> CalendarTableController::tableColumns() {
  return {{kColourColumn, localizedString("Colour"), 64, true},
          {kTitleColumn, localizedString("Calendars"), 360}};
}

// The pointers are borrowed from the model, so use them at once and do not keep them across a
// reread.
std::vector<Calendar*> CalendarTableController::calendars() const {
  std::vector<Calendar*> result;
  for (auto& calendar : model_.calendarsByOrder()) result.push_back(calendar.get());
  return result;
}

// Gives null for a row outside the list, including the -1 that stands for no selection.
Calendar* CalendarTableController::calendarAtIndex(int row) const {
  auto& all = model_.calendarsByOrder();
  if (row < 0 || static_cast<std::size_t>(row) >= all.size()) return nullptr;
  return all[row].get();
}

Calendar* CalendarTableController::selectedCalendar() const {
  if (selectedKey_.empty()) return nullptr;
  for (auto& calendar : model_.calendarsByOrder())
    if (calendar->key() == selectedKey_) return calendar.get();
  return nullptr;
}

// A row outside the list clears the selection.
void CalendarTableController::setSelectedCalendar(int row) {
  Calendar* calendar = calendarAtIndex(row);
  selectedKey_ = calendar ? calendar->key() : std::string();
}

int CalendarTableController::numberOfRows() const {
  return static_cast<int>(model_.calendarsByOrder().size());
}

std::string CalendarTableController::objectValue(const std::string& columnIdentifier,
                                                 int row) const {
  Calendar* calendar = calendarAtIndex(row);
  if (!calendar) return {};
  if (columnIdentifier == kColourColumn) return colourTitle(*calendar);
  return calendar->description();
}

std::string CalendarTableController::colourTitle(const Calendar& calendar) {
  return formatString(localizedString("Colour of %@"), {calendar.description()});
}

// The argument of value_or is evaluated even when the user has set a colour, so the test for
// missing calendar colours is needed in both cases.
Colour CalendarTableController::calendarColour(const Calendar& calendar) {
  const auto& colours = calendar.calendarColours();
  return calendar.colourSetting().value_or(colours ? colours->borderColour().withAlpha(1)
                                                   : CalendarColours::borderColourDefault());
}

Colour CalendarTableController::swatchColour(int row) const {
  Calendar* calendar = calendarAtIndex(row);
  return calendar ? calendarColour(*calendar) : CalendarColours::borderColourDefault();
}

// Starts from the border colour, or the default border when the row or its colours are missing.
// The result is then adjusted against the table's own background, or background_ when there is no
// table.
Colour CalendarTableController::textColour(int row) const {
  Calendar* calendar = calendarAtIndex(row);
  Colour border = calendar && calendar->calendarColours()
                      ? calendar->calendarColours()->borderColour()
                      : CalendarColours::borderColourDefault();
  return readableColour(border, tableView_ ? tableView_->background() : background_);
}

// Both colours are taken as opaque, so transparency does not enter the ratio.
double CalendarTableController::contrast(const Colour& a, const Colour& b) {
  return Colour::contrastRatio(a.withAlpha(1), b.withAlpha(1));
}

Colour CalendarTableController::readableColour(const Colour& colour, const Colour& background) {
  // The list view's rows and the cells' texts are made readable by the same rule.
  return colour.readableOn(background.withAlpha(1), kMinimumContrast);
}

// Copies the selected calendar's record into the controls and writes nothing back. Without a
// calendar every control is disabled, and those that show a setting are emptied, except the colour
// button, which keeps its last colour.
void CalendarTableController::setControls() {
  Calendar* calendar = selectedCalendar();
  includeRadioCluster_.setEnabled(calendar != nullptr);
  specialLookaheadCheckbox_.setEnabled(calendar != nullptr);
  // The birthdays have no alarms and no times: nothing of theirs reminds.
  const bool reminds = calendar && !calendar->isBirthdaysCalendar();
  remindersCheckbox_.setEnabled(reminds);
  defaultReminderField_.setEnabled(reminds);
  colourWell_.setEnabled(calendar != nullptr);
  // Enabled only when the user has set a colour, since otherwise there is nothing to give back.
  storeColourButton_.setEnabled(calendar && calendar->colourSetting());
  if (calendar) {
    colourWell_.setColour(calendarColour(*calendar));
    colourWell_.setChooserTitle(colourTitle(*calendar));
  }
  if (!calendar) {
    remindersCheckbox_.setState(false);
    defaultReminderField_.setEmpty();
    // Tag -1 leaves no choice marked; doTheMatrix ignores negative tags, so this state is never
    // stored.
    includeRadioCluster_.selectCellWithTag(-1);
    specialLookaheadCheckbox_.setState(false);
    numberTextField_.setEmpty();
    numberTextField_.setEnabled(false);
    unitsPopUpButton_.selectItemAtIndex(-1);
    unitsPopUpButton_.setEnabled(false);
    return;
  }
  int include = static_cast<int>(calendar->selectedValue());
  if (includeRadioCluster_.selectedTag() != include)
    includeRadioCluster_.selectCellWithTag(include);
  bool special = calendar->specialLookahead();
  specialLookaheadCheckbox_.setState(special);
  // The number is kept as text, and empty text means none was set: the field is then emptied
  // instead of showing 0.
  std::string number = calendar->specialNumber();
  if (number.empty())
    numberTextField_.setEmpty();
  else
    numberTextField_.setIntegerValue(std::atoll(number.c_str()));
  // The number and units are shown even while the special look-ahead is off, but can be edited
  // only when it is on.
  numberTextField_.setEnabled(special);
  int units = static_cast<int>(calendar->specialUnits());
  if (unitsPopUpButton_.indexOfSelectedItem() != units) unitsPopUpButton_.selectItemAtIndex(units);
  unitsPopUpButton_.setEnabled(special);
  remindersCheckbox_.setState(calendar->remindersOn());
  defaultReminderField_.setIntegerValue(calendar->defaultReminderMinutes());
}

void CalendarTableController::clickAction() {
  doSelectCalendar();
}

void CalendarTableController::doSelectCalendar() {
  if (!tableView_) return;
  int row = tableView_->selectedRow();
  // When the table loses its selection the former key stays, so the controls go on editing the
  // same calendar.
  if (row < 0) return;
  setSelectedCalendar(row);
  setControls();
}

// The table reloads first so that the row found below refers to the new list. If the selected
// calendar moved from row 2 to row 0, row 0 is selected. If it is gone, row stays -1 and the
// controls empty, but the key is kept, so the calendar is picked up again should a later reread
// bring it back.
void CalendarTableController::calendarsReread() {
  if (tableView_) tableView_->reloadData();
  int row = -1;
  auto all = calendars();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (!selectedKey_.empty() && all[i]->key() == selectedKey_) row = static_cast<int>(i);
  if (tableView_) tableView_->selectRow(row);
  setControls();
}

void CalendarTableController::sendUpdate() {
  NotificationCenter::Global().post(notifications::kSpecialEventsUpdated);
}

void CalendarTableController::sendUpdateCalendarsNotification() {
  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
}

void CalendarTableController::doTheMatrix() {
  int tag = includeRadioCluster_.selectedTag();
  Calendar* calendar = selectedCalendar();
  if (tag < 0 || !calendar) return;
  calendar->setSelectedValue(tag);
  // Both posts wait 0.1 seconds, so the control's action returns before observers run. They are
  // scheduled under this object, which lets the destructor cancel them.
  RunLoop& loop = RunLoop::Global();
  loop.performAfterDelay(this, kSendUpdate, kNotificationDelay, [this] { sendUpdate(); });
  loop.performAfterDelay(this, kSendUpdateCalendarsNotification, kNotificationDelay,
                         [this] { sendUpdateCalendarsNotification(); });
}

void CalendarTableController::doSpecialLookahead() {
  Calendar* calendar = selectedCalendar();
  if (!calendar) return;
  bool on = specialLookaheadCheckbox_.state();
  calendar->setSpecialLookahead(on);
  // Enabled here directly, as setControls is not run after this edit.
  numberTextField_.setEnabled(on);
  unitsPopUpButton_.setEnabled(on);
  sendUpdate();
}

void CalendarTableController::doNumber() {
  Calendar* calendar = selectedCalendar();
  if (!calendar) return;
  calendar->setSpecialNumber(numberTextField_.integerValue());
  sendUpdate();
}

void CalendarTableController::doUnits() {
  Calendar* calendar = selectedCalendar();
  int units = unitsPopUpButton_.indexOfSelectedItem();
  if (!calendar || units < 0) return;
  calendar->setSpecialUnits(units);
  sendUpdate();
}

// Reminder edits have their own notification and do not announce a calendar update.
void CalendarTableController::doReminders() {
  Calendar* calendar = selectedCalendar();
  if (!calendar) return;
  calendar->setRemindersOn(remindersCheckbox_.state());
  NotificationCenter::Global().post(notifications::kRemindersChanged);
}

void CalendarTableController::doRowColour(int row) {
  // The row comes from the view, so it is checked against the present list before the selection
  // changes.
  if (!calendarAtIndex(row)) return;
  // The row's calendar becomes the selected one, whose colour the colour button edits.
  setSelectedCalendar(row);
  if (tableView_ && tableView_->selectedRow() != row) tableView_->selectRow(row);
  // Must come before the chooser opens, since it gives the colour button this calendar's colour
  // and title.
  setControls();
  colourWell_.openChooser();
}

void CalendarTableController::doColour() {
  Calendar* calendar = selectedCalendar();
  // Actions sent while the user is still trying colours are skipped; only the one at the end of
  // the choice is stored.
  if (!calendar || colourWell_.isTracking()) return;
  // Opaque and calibrated, as the colour table reads a colour text.
  Colour chosen = colourWell_.colour().withAlpha(1);
  chosen.space = Colour::Space::Calibrated;
  // A cancelled chooser gives back the colour it opened with: a calendar in its store's colour
  // stays so (and follows that colour), rather than keeping a copy of it as the user's.
  if (!calendar->colourSetting() && chosen.hexRGB() == calendarColour(*calendar).hexRGB()) return;
  calendar->setColourSetting(chosen);
  // The calendar now has a colour of its own to drop, so the button that does so becomes usable.
  storeColourButton_.setEnabled(true);
  if (tableView_) tableView_->reloadData();  // the row's swatch shows the choice at once
  RunLoop::Global().performAfterDelay(this, kSendUpdateCalendarsNotification, kNotificationDelay,
                                      [this] { sendUpdateCalendarsNotification(); });
}

// Clearing the setting makes calendarColour fall back to the border colour. The table is reloaded
// at once, while the colour button takes its colour again when setControls next runs.
void CalendarTableController::doStoreColour() {
  Calendar* calendar = selectedCalendar();
  if (!calendar || !calendar->colourSetting()) return;
  calendar->setColourSetting(std::nullopt);
  storeColourButton_.setEnabled(false);
  if (tableView_) tableView_->reloadData();
  RunLoop::Global().performAfterDelay(this, kSendUpdateCalendarsNotification, kNotificationDelay,
                                      [this] { sendUpdateCalendarsNotification(); });
}

void CalendarTableController::doDefaultReminder() {
  Calendar* calendar = selectedCalendar();
  if (!calendar) return;
  // The field's range set in the constructor is the only limit applied here.
  calendar->setDefaultReminderMinutes(defaultReminderField_.integerValue());
  NotificationCenter::Global().post(notifications::kRemindersChanged);
}

}  // namespace tw
