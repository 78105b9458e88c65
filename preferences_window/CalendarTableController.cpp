#include "preferences_window/CalendarTableController.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/StringTables.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarColours.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "ui/ControlWindow.h"

namespace tw {
namespace {

double channel(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Colour& colour) {
  return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green) +
         0.0722 * channel(colour.blue);
}

}  // namespace

CalendarTableController::CalendarTableController(ControlWindow& window, DataModel& model,
                                                 Colour tableBackground)
    : window_(window),
      model_(model),
      background_(tableBackground),
      tableView_(window.tableView("calendarTable")),
      includeRadioCluster_(window.controls().radioGroup("includeRadioCluster")),
      specialLookaheadCheckbox_(window.controls().checkBox("specialLookaheadCheckbox")),
      numberTextField_(window.controls().numberField("numberTextField")),
      unitsPopUpButton_(window.controls().popUpButton("unitsPopUpButton")),
      remindersCheckbox_(window.controls().checkBox("remindersCheckbox")),
      defaultReminderField_(window.controls().numberField("defaultReminderField")) {
  includeRadioCluster_.setTags({0, 1, 2});
  numberTextField_.setRange(1, 999);
  unitsPopUpButton_.setItemTitles(
      {localizedString("days"), localizedString("weeks"), localizedString("months")});
  includeRadioCluster_.setAction([this] { doTheMatrix(); });
  specialLookaheadCheckbox_.setAction([this] { doSpecialLookahead(); });
  numberTextField_.setAction([this] { doNumber(); });
  unitsPopUpButton_.setAction([this] { doUnits(); });
  defaultReminderField_.setRange(0, 7 * 24 * 60);
  remindersCheckbox_.setAction([this] { doReminders(); });
  defaultReminderField_.setAction([this] { doDefaultReminder(); });
  NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                           [this](const Notification&) { calendarsReread(); });
  awakeFromNib();
}

CalendarTableController::~CalendarTableController() {
  NotificationCenter::Global().removeObserver(this);
  RunLoop::Global().cancelPerform(this);
  if (tableView_) {
    tableView_->setSelectionAction(nullptr);
    tableView_->setDataSource(nullptr);
  }
  includeRadioCluster_.setAction(nullptr);
  specialLookaheadCheckbox_.setAction(nullptr);
  numberTextField_.setAction(nullptr);
  unitsPopUpButton_.setAction(nullptr);
  remindersCheckbox_.setAction(nullptr);
  defaultReminderField_.setAction(nullptr);
}

void CalendarTableController::awakeFromNib() {
  // Before any view asked for events the store has not been read: read its calendars now.
  if (!model_.searchedUntilDate()) model_.icalParser().readPropertyList();
  if (tableView_) {
    tableView_->setEmptyText(localizedString("No calendars found"));
    tableView_->setDataSource(this);
    tableView_->setSelectionAction([this] { tableViewSelectionDidChange(); });
  }
  setSelectedCalendar(0);
  if (tableView_) tableView_->selectRow(selectedCalendar() ? 0 : -1);
  setControls();
}

std::vector<Calendar*> CalendarTableController::calendars() const {
  std::vector<Calendar*> result;
  for (auto& calendar : model_.calendarsByOrder()) result.push_back(calendar.get());
  return result;
}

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

void CalendarTableController::setSelectedCalendar(int row) {
  Calendar* calendar = calendarAtIndex(row);
  selectedKey_ = calendar ? calendar->key() : std::string();
}

int CalendarTableController::numberOfRows() const {
  return static_cast<int>(model_.calendarsByOrder().size());
}

std::string CalendarTableController::objectValue(const std::string&, int row) const {
  Calendar* calendar = calendarAtIndex(row);
  return calendar ? calendar->description() : std::string();
}

Colour CalendarTableController::textColour(int row) const {
  Calendar* calendar = calendarAtIndex(row);
  Colour border = calendar && calendar->calendarColours()
                      ? calendar->calendarColours()->borderColour()
                      : CalendarColours::borderColourDefault();
  return readableColour(border, tableView_ ? tableView_->background() : background_);
}

double CalendarTableController::contrast(const Colour& a, const Colour& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour CalendarTableController::readableColour(const Colour& colour, const Colour& background) {
  Colour opaque = colour.withAlpha(1);
  if (contrast(opaque, background) >= kMinimumContrast) return opaque;
  // Toward black on a light background, toward white on a dark one, in small steps, so the
  // colour keeps as much of its hue as it can.
  bool darken = luminance(background) > 0.18;
  for (int step = 1; step <= 20; ++step) {
    double level = step / 20.0;
    Colour moved = darken ? opaque.shadowWithLevel(level) : opaque.highlightWithLevel(level);
    if (contrast(moved, background) >= kMinimumContrast) return moved;
  }
  return darken ? Colour::rgb(0, 0, 0) : Colour::rgb(1, 1, 1);
}

void CalendarTableController::setControls() {
  Calendar* calendar = selectedCalendar();
  includeRadioCluster_.setEnabled(calendar != nullptr);
  specialLookaheadCheckbox_.setEnabled(calendar != nullptr);
  // The birthdays have no alarms and no times: nothing of theirs reminds.
  const bool reminds = calendar && !calendar->isBirthdaysCalendar();
  remindersCheckbox_.setEnabled(reminds);
  defaultReminderField_.setEnabled(reminds);
  if (!calendar) {
    remindersCheckbox_.setState(false);
    defaultReminderField_.setEmpty();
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
  std::string number = calendar->specialNumber();
  if (number.empty())
    numberTextField_.setEmpty();
  else
    numberTextField_.setIntegerValue(std::atoll(number.c_str()));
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
  if (row < 0) return;
  setSelectedCalendar(row);
  setControls();
}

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

void CalendarTableController::doReminders() {
  Calendar* calendar = selectedCalendar();
  if (!calendar) return;
  calendar->setRemindersOn(remindersCheckbox_.state());
  NotificationCenter::Global().post(notifications::kRemindersChanged);
}

void CalendarTableController::doDefaultReminder() {
  Calendar* calendar = selectedCalendar();
  if (!calendar) return;
  calendar->setDefaultReminderMinutes(defaultReminderField_.integerValue());
  NotificationCenter::Global().post(notifications::kRemindersChanged);
}

}  // namespace tw
