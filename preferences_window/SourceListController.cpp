#include "preferences_window/SourceListController.h"

#include <algorithm>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/NotificationCenter.h"
#include "base/StringTables.h"
#include "calendar/CalendarStore.h"
#include "calendar/StoreLocation.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "ui/ControlWindow.h"
#include "ui/TableView.h"

namespace tw {
namespace {

std::string trimmed(std::string text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

const SourceReport* reportOf(const DataModel& model, const CalendarSource& source) {
  for (const SourceReport& report : const_cast<DataModel&>(model).icalParser().sourceReports())
    if (report.source == source) return &report;
  return nullptr;
}

}  // namespace

SourceListController::SourceListController(ControlWindow& window, DefaultsStore& defaults,
                                           DataModel& model, std::function<void()> apply)
    : window_(window), defaults_(defaults), model_(model), apply_(std::move(apply)) {
  table_ = window_.tableView("sourceTable", {{"kind", localizedString("Kind"), 140},
                                             {"place", localizedString("Place"), 240},
                                             {"state", localizedString("State"), 180}});
  if (table_) {
    table_->setDataSource(this);
    table_->setSelectionAction([this] { setButtons(); });
  }
  ControlSet& c = window_.controls();
  c.button("addSourceFolderButton").setAction([this] { addFolderAction(); });
  c.button("addSourceFileButton").setAction([this] { addFileAction(); });
  c.button("addDesktopCalendarsButton").setAction([this] { addDesktopCalendarsAction(); });
  c.button("removeSourceButton").setAction([this] { removeAction(); });
  c.button("addSourceButton").setAction([this] { addTypedAction(); });
  TextField& entry = c.textField("sourceEntryTF");
  entry.setToolTip(localizedString(
      "A subscription address (https://, webcal://), a calendar folder or an .ics file"));
  entry.setEditHandler([this] { tell(""); });
  entry.setAction([this] {
    // Enter adds; leaving the field with text in it does nothing.
    if (!trimmed(window_.controls().textField("sourceEntryTF").stringValue()).empty())
      addTypedAction();
  });
  // Each reading of the sources shows in the rows' states.
  NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                           [this](const Notification&) { reload(); });
  reload();
}

SourceListController::~SourceListController() {
  NotificationCenter::Global().removeObserver(this);
  if (table_) {
    table_->setSelectionAction(nullptr);
    table_->setDataSource(nullptr);
  }
}

bool SourceListController::configured() const {
  return !defaults_.stringForKey(kCalendarStorePath).value_or("").empty() ||
         !defaults_.objectForKey(kCalendarSources).asArray().empty();
}

void SourceListController::reload() {
  const StoreLocation& location = model_.location();
  std::vector<CalendarSource> rows;
  if (!location.isDemo) rows = location.allSources();
  int selected = table_ ? table_->selectedRow() : -1;
  CalendarSource kept =
      selected >= 0 && selected < numberOfRows() ? rows_[selected] : CalendarSource{};
  rows_ = std::move(rows);
  if (table_) {
    table_->setEmptyText(localizedString(
        "No calendars set up: the demo calendars are shown. Add an address, a folder or a file."));
    table_->reloadData();
    int again = -1;
    if (selected >= 0)
      for (int i = 0; i < numberOfRows(); ++i)
        if (rows_[i] == kept) again = i;
    table_->selectRow(again);
  }
  setButtons();
  tell(problem_);
}

void SourceListController::setButtons() {
  ControlSet& c = window_.controls();
  int row = table_ ? table_->selectedRow() : -1;
  c.button("removeSourceButton").setEnabled(row >= 0 && row < numberOfRows());
  bool desktop = std::any_of(rows_.begin(), rows_.end(), [](const CalendarSource& source) {
    return source.kind == CalendarSource::Kind::Desktop;
  });
  c.button("addDesktopCalendarsButton").setEnabled(!desktop);
}

void SourceListController::tell(std::string problem) {
  problem_ = std::move(problem);
  ControlSet& c = window_.controls();
  c.textField("sourceEntryTF").setMessage(problem_);
  c.textField("sourceListNote")
      .setStringValue(!configured() && !rows_.empty()
                          ? "Found automatically. A change to the list keeps these too."
                          : "");
}

std::string SourceListController::objectValue(const std::string& column, int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  const CalendarSource& source = rows_[row];
  if (column == "kind") {
    switch (source.kind) {
      case CalendarSource::Kind::Folder:
        return localizedString("Folder");
      case CalendarSource::Kind::File:
        return localizedString("File");
      case CalendarSource::Kind::Subscription:
        return localizedString("Subscription");
      case CalendarSource::Kind::Desktop:
        return localizedString("Desktop calendars");
    }
    return {};
  }
  if (column == "place") {
    // Never the whole address: the rest of it grants access to someone's calendar.
    std::string place = source.kind == CalendarSource::Kind::Subscription
                            ? CalendarSource::redactedAddress(source.path)
                        : source.kind == CalendarSource::Kind::Desktop
                            ? std::string("Evolution Data Server")
                            : CalendarSource::homeRelative(source.path);
    return source.name.empty() ? place : source.name + " (" + place + ")";
  }
  const SourceReport* report = reportOf(model_, source);
  if (!report) return localizedString("not read yet");
  std::string calendars = std::to_string(report->calendars.size()) + " " +
                          localizedString(report->calendars.size() == 1 ? "calendar" : "calendars");
  switch (report->state) {
    case SourceReport::State::Read:
      return localizedString("read") + ", " + calendars;
    case SourceReport::State::Cached:
      return localizedString("kept copy shown") + ": " + report->detail;
    case SourceReport::State::Waiting:
      return localizedString("waiting");
    case SourceReport::State::Failed:
      return localizedString("failed") + ": " + report->detail;
  }
  return {};
}

Colour SourceListController::textColour(int row) const {
  const SourceReport* report =
      row >= 0 && row < numberOfRows() ? reportOf(model_, rows_[row]) : nullptr;
  // A source that could not be read stands out in red.
  return report && report->state == SourceReport::State::Failed ? Colour::rgb(0.75, 0, 0)
                                                                : Colour::rgb(0, 0, 0);
}

bool SourceListController::add(CalendarSource source) {
  for (const CalendarSource& known : rows_)
    if (known == source) {
      tell(localizedString("That source is in the list already."));
      return false;
    }
  std::vector<CalendarSource> list = rows_;
  list.push_back(std::move(source));
  keep(list);
  return true;
}

void SourceListController::addTypedAction() {
  TextField& entry = window_.controls().textField("sourceEntryTF");
  std::string text = trimmed(entry.stringValue());
  if (text.empty()) {
    tell(localizedString("Type or paste an address, a folder or a file first."));
    return;
  }
  bool address = CalendarSource::looksLikeAddress(text) || text.find("://") != std::string::npos;
  if (!address) {
    text = FileSystem::expandTilde(text);
    if (text.front() != '/') {
      tell(localizedString("Give the whole path (starting with / or ~), or an address."));
      return;
    }
  }
  std::string error, warning;
  auto source = StoreLocation::sourceNamed(text, error, warning);
  if (!source) {
    tell(error);
    return;
  }
  if (!add(std::move(*source))) return;
  // The field is emptied (it held the whole address); a warning stays beside it.
  entry.setStringValue("");
  if (!warning.empty()) tell(warning);
}

void SourceListController::addFolderAction() {
  ControlWindow::PathRequest request;
  request.kind = ControlWindow::PathRequest::Kind::Folder;
  request.title = localizedString("Add a Calendar Folder");
  window_.choosePath(request, [this](const std::string& path) {
    std::string error, warning;
    auto source = StoreLocation::sourceNamed(path, error, warning);
    if (!source) return tell(error);
    add(std::move(*source));
  });
}

void SourceListController::addFileAction() {
  ControlWindow::PathRequest request;
  request.kind = ControlWindow::PathRequest::Kind::File;
  request.title = localizedString("Add a Calendar File");
  request.patterns = {"*.ics", "*.ICS", "*.ical", "*.ifb"};
  window_.choosePath(request, [this](const std::string& path) {
    if (FileSystem::info(path).type != FileInfo::Type::Regular)
      return tell("\"" + CalendarSource::homeRelative(path) + "\" " +
                  localizedString("is not a file."));
    add(CalendarSource::file(path));
  });
}

void SourceListController::addDesktopCalendarsAction() {
  add(CalendarSource::desktopCalendars());
}

void SourceListController::removeAction() {
  int row = table_ ? table_->selectedRow() : -1;
  if (row < 0 || row >= numberOfRows()) return;
  std::vector<CalendarSource> list = rows_;
  list.erase(list.begin() + row);
  if (table_) table_->selectRow(-1);
  keep(list);
}

void SourceListController::keep(const std::vector<CalendarSource>& list, bool apply) {
  std::string firstFolder;
  std::string layout;
  PlistValue::Array others;
  for (const CalendarSource& source : list) {
    if (firstFolder.empty() && source.kind == CalendarSource::Kind::Folder) {
      firstFolder = source.path;
      if (!source.layoutDetected) layout = StoreLocation::layoutName(source.layout);
      continue;
    }
    others.push_back(source.toRecord());
  }
  // An emptied list configures nothing: the newcomer's places are looked at again.
  defaults_.setString(kCalendarStorePath, firstFolder);
  defaults_.setString(kCalendarStoreLayout, layout);
  if (others.empty())
    defaults_.removeObject(kCalendarSources);
  else
    defaults_.setObject(kCalendarSources, PlistValue::array(std::move(others)));
  problem_.clear();
  if (apply && apply_) apply_();
  reload();
}

}  // namespace tw
