// CalendarTableController: the preferences window's list of calendars and the
// controls that edit the selected calendar's settings record.
#pragma once

#include <string>
#include <vector>

#include "base/Colour.h"
#include "base/RunLoop.h"
#include "ui/TableDataSource.h"
#include "ui/TableView.h"

namespace tw {

class Button;
class Calendar;
class ColourWell;
class ControlWindow;
class DataModel;
class CheckBox;
class NumberField;
class PopUpButton;
class RadioGroup;

class CalendarTableController : public TableDataSource {
 public:
  static constexpr Selector kSendUpdate = "sendUpdate";
  static constexpr Selector kSendUpdateCalendarsNotification = "sendUpdateCalendarsNotification";
  static constexpr double kNotificationDelay = 0.1;
  // The contrast every row's text keeps against the table's background.
  static constexpr double kMinimumContrast = 4.5;
  // The table's columns: every row's colour swatch (its calendar's colour button), its title.
  static constexpr const char* kColourColumn = "colour";
  static constexpr const char* kTitleColumn = "title";
  static std::vector<TableColumn> tableColumns();

  // Works with the window's "calendarTable" and the controls of the selected calendar;
  // awakeFromNib runs at once.
  // The rows read against the table's background (the given colour when there is no table).
  CalendarTableController(ControlWindow& window, DataModel& model,
                          Colour tableBackground = Colour::white(1));
  ~CalendarTableController();
  CalendarTableController(const CalendarTableController&) = delete;
  CalendarTableController& operator=(const CalendarTableController&) = delete;

  // The calendars in view order, read afresh at each question.
  std::vector<Calendar*> calendars() const;
  Calendar* calendarAtIndex(int row) const;
  // The selected calendar (looked up by its key each time; none when it is gone).
  Calendar* selectedCalendar() const;
  const std::string& selectedCalendarKey() const { return selectedKey_; }
  void setSelectedCalendar(int row);

  // Table data source: the title column shows the title, the colour column "Colour of <title>"
  // (its swatch's accessible name) in the calendar's colour; the text colour is the calendar's
  // border colour, darkened or lightened until it reads against the background.
  int numberOfRows() const override;
  std::string objectValue(const std::string& columnIdentifier, int row) const override;
  Colour textColour(int row) const override;
  Colour swatchColour(int row) const override;
  // The colour a calendar shows: the user's colour, else its border colour (opaque).
  static Colour calendarColour(const Calendar& calendar);
  // "Colour of <title>": the swatch's accessible name and the chooser's title.
  static std::string colourTitle(const Calendar& calendar);
  static Colour readableColour(const Colour& colour, const Colour& background);
  static double contrast(const Colour& a, const Colour& b);

  void setControls();
  void clickAction();
  void doSelectCalendar();
  void tableViewSelectionDidChange() { doSelectCalendar(); }
  void sendUpdate();
  void sendUpdateCalendarsNotification();
  void doTheMatrix();
  void doSpecialLookahead();
  void doNumber();
  void doUnits();
  // The calendar's reminders: its own alarms on or off, and its default reminder's minutes.
  void doReminders();
  void doDefaultReminder();
  // The calendar's colour: the colour button shows the user's colour or else the calendar's
  // border colour; a colour chosen (at the end of the choice) is kept in the calendar's record
  // and the store read again; the other button gives the calendar back its store's colour.
  void doColour();
  void doStoreColour();
  // The swatch of a row was pressed: its calendar is selected and the colour button's chooser
  // opens for it; the choice is kept as doColour keeps it.
  void doRowColour(int row);
  void awakeFromNib();
  // The store was read again: the rows are the new calendars; the controls show the calendar with
  // the selected key, or nothing when it is gone.
  void calendarsReread();

 private:
  ControlWindow& window_;
  DataModel& model_;
  Colour background_;
  TableView* tableView_ = nullptr;
  RadioGroup& includeRadioCluster_;
  CheckBox& specialLookaheadCheckbox_;
  NumberField& numberTextField_;
  PopUpButton& unitsPopUpButton_;
  CheckBox& remindersCheckbox_;
  NumberField& defaultReminderField_;
  ColourWell& colourWell_;
  Button& storeColourButton_;
  std::string selectedKey_;  // "" before the first selection
};

}  // namespace tw
