#include "cli/AgendaCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/FixedClock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/ScopedClock.h"
#include "base/ShiftedClock.h"
#include "calendar/Occurrence.h"
#include "calendar/StoreLocation.h"
#include "cli/AgendaPrinter.h"
#include "cli/NextPrinter.h"
#include "cli/OutputStream.h"
#include "cli/QuitOnSignal.h"
#include "cli/RemindersCommand.h"
#include "cli/SourcesPrinter.h"
#include "model/CalloutQueue.h"
#include "model/CalloutTarget.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "model/Notifications.h"
#include "model/SubscriptionUpdater.h"
#include "preferences/Preferences.h"
#include "services/CurlFetcher.h"
#include "services/DesktopCalendarService.h"

namespace tw {

namespace {

using Command = CommandOptions::Command;
using Form = AgendaPrinter::Form;

// Prints a listing whenever it differs from the last one printed: in the human form after a
// line "--", in JSON as one array per line. Quits the loop when standard output has gone.
class ChangePrinter {
 public:
  explicit ChangePrinter(Form form) : form_(form) {}
  void print(const std::string& text) {
    if (printed_ && text == last_) return;
    std::string out = printed_ && form_ == Form::Human ? "--\n" + text : text;
    printed_ = true;
    last_ = text;
    if (!OutputStream::write(out)) RunLoop::Global().quit();
  }

 private:
  Form form_;
  bool printed_ = false;
  std::string last_;
};

// The special-events panel's listing, kept current: read again after every re-read of the
// store and whenever a text may change (at the latest every 300 seconds, so that occurrences the
// moving window reaches come in).
class SpecialFollower : public CalloutTarget {
 public:
  static constexpr Selector kRenew = "renewSpecialEvents";
  static constexpr int kLongestRenewal = 300;

  SpecialFollower(DataModel& model, ChangePrinter& printer, Form form)
      : model_(model), printer_(printer), form_(form) {
    NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                             [this](const Notification&) { renew(); });
  }
  ~SpecialFollower() override {
    NotificationCenter::Global().removeObserver(this);
    CalloutQueue::Global().removeCalloutForObject(this);
  }
  void renew() {
    auto rows = AgendaPrinter::specialRows(model_.getSpecialEvents(), Clock::now());
    printer_.print(AgendaPrinter::rows(rows, form_));
    int next = kLongestRenewal;
    for (const auto& row : rows)
      next = std::min<int>(next, row.event->whenWillRemainingTimeTextChangeNext());
    CalloutQueue::Global().addUniqueTarget(this, kRenew, std::max(next, 1));
  }
  void performCallout(Selector selector, void*) override {
    if (selector == kRenew) renew();
  }

 private:
  DataModel& model_;
  ChangePrinter& printer_;
  Form form_;
};

std::string listOnce(DataModel& model, Preferences& preferences, Form form) {
  ListViewController controller(&model, &preferences);
  controller.CalendarStore();
  return AgendaPrinter::rows(controller.rows(), form);
}

// next's format: --format, else "json" with --json, else "text".
std::string nextFormat(const CommandOptions& options) {
  if (!options.format.empty()) return options.format;
  return options.json ? "json" : "text";
}

// What an empty store is told with: it holds no calendars, and how its layout holds them.
std::string emptyStoreNotice(const StoreLocation& location) {
  std::string text =
      "tidewell: the calendar store \"" + location.storePath + "\" holds no calendars";
  if (location.layout == StoreLocation::Layout::Vdir)
    text += " (a vdir store holds one folder of .ics files for each calendar)";
  return text;
}

std::string printOnce(const CommandOptions& options, DataModel& model, Preferences& preferences,
                      Form form) {
  Command command = options.command;
  switch (command) {
    case Command::None:
    case Command::List:
      return listOnce(model, preferences, form);
    case Command::Next: {
      ListViewController controller(&model, &preferences);
      controller.CalendarStore();
      return NextPrinter::line(controller.rows(), Clock::now(), nextFormat(options),
                               options.withoutAllDay);
    }
    default:
      break;
  }
  model.updateCalendars();  // reads the store, as the first view's registration does
  switch (command) {
    case Command::Todos:
      return AgendaPrinter::todos(AgendaPrinter::sortedTodos(model.getTodos()), form);
    case Command::Special:
      return AgendaPrinter::rows(AgendaPrinter::specialRows(model.getSpecialEvents(), Clock::now()),
                                 form);
    case Command::Calendars:
      return AgendaPrinter::calendars(model.calendarsByOrder(), form);
    case Command::Reminders:
      return RemindersCommand::listing(model, preferences, form != Form::Human);
    case Command::Sources:
      return SourcesPrinter::print(model.icalParser().sourceReports(), form != Form::Human);
    default:
      return {};
  }
}

int follow(const CommandOptions& options, const StoreLocation& location, DefaultsStore& defaults,
           Preferences& preferences, Form form) {
  Command command = options.command;
  RunLoop& loop = RunLoop::Global();
  QuitOnSignal quitOnSignal(loop);  // before the watcher's thread, which must not take signals
  // next prints one line per change, without separators.
  ChangePrinter printer(form == Form::Json || command == Command::Next ? Form::JsonLine : form);
  Form listingForm = form == Form::Json ? Form::JsonLine : form;
  DataModel model(location, &defaults, true);
  // Subscriptions stay current while following; their kept copies are watched like files.
  CurlFetcher fetcher;
  SubscriptionUpdater updater(
      fetcher, [] { NotificationCenter::Global().post(notifications::kCalendarsUpdate); });
  if (const char* caFile = std::getenv("TIDEWELL_CA_FILE"); caFile && *caFile)
    updater.setCaFile(caFile);
  updater.setSources(location.sources);
  // The desktop's calendars are followed through their views.
  for (const CalendarSource& source : location.sources)
    if (source.kind == CalendarSource::Kind::Desktop && source.desktop && options.desktopCalendars)
      options.desktopCalendars->watch([feed = source.desktop](auto reading) {
        feed->set(std::move(reading));
        NotificationCenter::Global().post(notifications::kCalendarsUpdate);
      });
  std::unique_ptr<ListViewController> controller;
  std::unique_ptr<SpecialFollower> special;
  if (command == Command::Special) {
    special = std::make_unique<SpecialFollower>(model, printer, listingForm);
    model.updateCalendars();
  } else {
    controller = std::make_unique<ListViewController>(&model, &preferences);
    ListViewController* rows = controller.get();
    if (command == Command::Next) {
      controller->setRowsChanged(
          [rows, &printer, format = nextFormat(options), withoutAllDay = options.withoutAllDay] {
            printer.print(NextPrinter::line(rows->rows(), Clock::now(), format, withoutAllDay));
          });
    } else {
      controller->setRowsChanged([rows, &printer, listingForm] {
        printer.print(AgendaPrinter::rows(rows->rows(), listingForm));
      });
    }
    controller->CalendarStore();
  }
  CalloutQueue::Global().doCallout();
  loop.run();
  controller.reset();
  special.reset();
  return 0;
}

}  // namespace

StoreChoice AgendaCommand::chooseStore(const CommandOptions& options,
                                       const DefaultsStore& defaults) {
  StoreLocation::Request request = options.store;
  if (DesktopCalendarService* service = options.desktopCalendars)
    request.desktopCalendarsAnswer = [service] { return service->answers(); };
  return StoreLocation::choose(request, defaults);
}

void AgendaCommand::readDesktopCalendars(const CommandOptions& options,
                                         const StoreLocation& location) {
  if (!options.desktopCalendars) return;
  for (const CalendarSource& source : location.sources)
    if (source.kind == CalendarSource::Kind::Desktop && source.desktop)
      source.desktop->set(options.desktopCalendars->readNow());
}

void AgendaCommand::fetchSubscriptions(const StoreLocation& location) {
  if (!location.hasSource(CalendarSource::Kind::Subscription)) return;
  CurlFetcher fetcher;
  SubscriptionUpdater updater(fetcher, {});
  // Certificates to trust besides the system's, for a private certificate authority.
  if (const char* caFile = std::getenv("TIDEWELL_CA_FILE"); caFile && *caFile)
    updater.setCaFile(caFile);
  bool done = false;
  RunLoop& loop = RunLoop::Global();
  updater.setSources(location.sources);
  updater.refresh(false, [&] {
    done = true;
    loop.quit();
  });
  if (!done) loop.run();
}

int AgendaCommand::run(const CommandOptions& options) {
  DefaultsStore& defaults = DefaultsStore::Global();
  Preferences& preferences = Preferences::Global();
  StoreChoice choice = chooseStore(options, defaults);
  if (!choice.ok()) {
    std::fprintf(stderr, "tidewell: %s\n", choice.error.c_str());
    return choice.exitStatus();
  }
  if (!choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
  // Subscriptions that are due are fetched first, so that the listing shows what they hold now.
  fetchSubscriptions(choice.location);
  readDesktopCalendars(options, choice.location);

  Form form = options.json ? Form::Json : Form::Human;
  if (options.follow) {
    if (options.now) {
      ShiftedClock clock(*options.now);
      ScopedClock scoped(clock);
      return follow(options, choice.location, defaults, preferences, form);
    }
    return follow(options, choice.location, defaults, preferences, form);
  }

  // One-shot: the present is held still, so every text of the listing reads the same moment.
  FixedClock clock(options.now ? *options.now : Clock::now());
  ScopedClock scoped(clock);
  auto model = std::make_unique<DataModel>(choice.location, &defaults, false);
  // A listing is written piece by piece once the sources are checked (it can be tens of
  // megabytes); everything else as one text.
  const bool listing = options.command == Command::None || options.command == Command::List;
  std::vector<AgendaPrinter::Row> listed;
  std::string text;
  if (listing) {
    ListViewController controller(model.get(), &preferences);
    controller.CalendarStore();
    listed = controller.rows();
  } else {
    text = printOnce(options, *model, preferences, form);
  }
  // Each source that could not be read is named; the command fails only when none could be.
  bool anyRead = false;
  const auto& reports = model->icalParser().sourceReports();
  for (const SourceReport& report : reports) {
    anyRead = anyRead || report.readSomething();
    if (std::string line = report.problemLine();
        !line.empty() && options.command != Command::Sources)
      std::fprintf(stderr, "tidewell: %s\n", line.c_str());
  }
  if (!anyRead && !reports.empty() && options.command != Command::Sources) return 1;
  if (model->calendarsByOrder().empty() && !choice.location.storePath.empty() &&
      options.command != Command::Sources)
    std::fprintf(stderr, "%s\n", emptyStoreNotice(choice.location).c_str());
  const bool written = listing ? AgendaPrinter::writeRows(listed, form, OutputStream::write)
                               : OutputStream::write(text);
  const int status = written ? 0 : 1;
#if !defined(__SANITIZE_ADDRESS__)
  // Freeing the reading object by object (a few hundred thousand of them on a big store) would
  // only hold up the end of the process, which gives all of it back at once. The sanitizer build
  // frees it, so that its leak check sees everything else.
  if (options.processEndsAfter) (void)model.release();
#endif
  return status;
}

}  // namespace tw
