// CalendarStore: reads the calendar store into calendars, their files into components, and answers
// the event, todo and special-event queries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CalendarDate.h"
#include "base/FolderWalk.h"
#include "calendar/AddressBook.h"
#include "calendar/Calendar.h"
#include "calendar/ParsedFileCache.h"
#include "calendar/SourceReport.h"
#include "calendar/StoreLocation.h"

namespace tw {

class Todo;
class Occurrence;
class ParsedFileCache;
class AlarmTable;
class DefaultsStore;

using OccurrenceList = std::vector<std::shared_ptr<Occurrence>>;
using TodoList = std::vector<std::shared_ptr<Todo>>;

class CalendarStore {
 public:
  // A parser over the store at the location (see StoreLocation); nothing is read until
  // readPropertyList.
  explicit CalendarStore(StoreLocation location = {}, DefaultsStore* defaults = nullptr);
  ~CalendarStore();

  // --- reader (one iCalendar file) ---
  // The largest calendar file read (a gigabyte file of millions of events would take many
  // gigabytes once read); a larger one is refused with a log line naming it.
  static constexpr std::uint64_t kLargestFileBytes = 256ull << 20;
  // Reads the file's bytes, at most kLargestFileBytes of them; none (with the log line for one
  // too large) when it cannot be read. With opened, what was opened (see FileSystem::readFile).
  static std::optional<std::string> readCalendarBytes(const std::string& path,
                                                      FileInfo* opened = nullptr);
  // Reads, decodes, splits and unfolds the file, then parses it; none when the file cannot be
  // used (unreadable, not a regular file, empty). Text that is not valid UTF-8 has each byte that
  // is no part of a UTF-8 sequence read as Windows-1252, with one log line naming the file.
  // With alarms, the alarms read share those of the same lines read before (see AlarmTable).
  static std::optional<ComponentList> scanDocument(const std::string& path, Calendar& calendar,
                                                   AlarmTable* alarms = nullptr);
  // The same for the bytes of the file at path, already read.
  static std::optional<ComponentList> scanFile(std::string_view bytes, const std::string& path,
                                               Calendar& calendar, AlarmTable* alarms = nullptr);
  // The same for bytes already read, without the log line.
  static std::optional<ComponentList> scanText(std::string_view text, Calendar& calendar,
                                               AlarmTable* alarms = nullptr);
  static ComponentList parseLines(const std::vector<std::string>& lines, Calendar& calendar);
  // Line-level unfolding, in place.
  static void unfold(std::vector<std::string>& lines);
  // Links overriding components (RECURRENCE-ID) to the events they override, per calendar.
  static void allocateRecurrenceIds(ComponentList& components);

  // --- store ---
  void readPropertyList();
  void readCalendarInformationInLeopard();
  void enumerateCalendars(const PlistValue::Array& nodes);
  void readVdirCalendars();
  // One calendar folder of a vdir store (its .ics files, displayname and color files).
  void readVdirCalendar(const std::string& folder, const std::string& name);
  std::vector<std::unique_ptr<Calendar>>& calendarsByOrder() { return calendarsByOrder_; }
  // The threads that read and parse the store's files and expand its events (0, the default: one
  // per core, at most 16, or TIDEWELL_THREADS). Every count gives the same calendars,
  // components, occurrences and log lines.
  void setReadThreads(unsigned threads) { readThreads_ = threads; }
  // The name order of the address book's people (AddressBook::kFirstNameFirst or
  // kLastNameFirst), given before a read on another thread so that the read does not consult the
  // defaults store; without it the read takes it from the defaults store.
  void setAddressBookOrdering(int ordering) { addressBookOrdering_ = ordering; }
  // The order given, else the defaults store's.
  int addressBookOrdering() const;
  const StoreLocation& location() const { return location_; }
  // What the last reading found of each source, in the location's order (allSources).
  const std::vector<SourceReport>& sourceReports() const { return sourceReports_; }

  // Keeps what each calendar file of a reading gave (see ParsedFileCache), so that the next
  // reading parses only the files that are new or changed and copies the rest (off by default).
  void setKeepsParsedFiles(bool keeps) { keepsParsedFiles_ = keeps; }
  // The files of another parser's reading of the same store for the next reading to reuse
  // (keeping turned on). The components they hold must have settled (see settleReading).
  void reuseParsedFiles(std::shared_ptr<const ParsedFileCache> files);
  // What the last reading's files gave; none unless kept.
  const std::shared_ptr<const ParsedFileCache>& parsedFiles() const { return parsedFiles_; }
  // The calendar files the last reading parsed; the rest of its files it reused.
  std::size_t filesParsed() const { return filesParsed_; }
  // Makes the next reading one after changes at the given paths only (absolute and lexically
  // normal, as the file watcher reports them): a calendar folder of the reused reading (see
  // reuseParsedFiles) with no changed path at, below or above it is not walked; its calendar
  // is taken over as that reading left it, its events and the occurrences handed out of them
  // included (see takeOverKeptCalendars). Everything else is read as in a full reading.
  void setChangedPaths(std::vector<std::string> paths) { changedPaths_ = std::move(paths); }
  // Whether the reading took calendars over that wait for takeOverKeptCalendars.
  bool hasKeptCalendars() const;
  // Whether each calendar taken over is selected as it was in the reading it comes from, which
  // must be previous, and holds what a full reading would give it (else a full reading is
  // needed).
  bool keptSelectionsMatch(CalendarStore& previous);
  // Completes a reading that took calendars over, once it has searched from..to, on the thread
  // that walks previous (the reading it was made after, whose occurrences it then shares): each
  // calendar taken over keeps the occurrences previous handed out of it that a full reading of
  // the window would give, and its events go on from where previous left them up to to.
  // Answers the window's occurrences in calendar order, as a full reading gives them; none when
  // previous is not the reading this one was made after or has not searched from `from`.
  std::optional<OccurrenceList> takeOverKeptCalendars(CalendarStore& previous,
                                                      const CalendarDate& from,
                                                      const CalendarDate& to);
  // Lets go of the occurrences recorded for takeOverKeptCalendars that a window from `from` on
  // no longer holds (the model's views have moved past them); a later take-over must then start
  // there or later.
  void forgetOccurrencesEndingBefore(const CalendarDate& from);
  // Settles the events of the reading (see Event::settleReading): from then on another
  // reading may copy them on its own thread while this one's are walked. Made once the reading
  // has been expanded, so the expansion is as without it.
  void settleReading();

  // --- queries ---
  std::optional<OccurrenceList> getEventsBetween(const CalendarDate& from, const CalendarDate& to);
  OccurrenceList getEventsFrom(const CalendarDate& from, const CalendarDate& to);
  const CalendarDate& searchedHorizon() const { return searchedHorizon_; }
  void setSearchedHorizon(const CalendarDate& horizon) { searchedHorizon_ = horizon; }
  TodoList getTodos();
  OccurrenceList getSpecialEvents();

  // A moment plus a number of units (0 days, 1 weeks, 2 months, added in the calendar); any
  // other unit adds nothing.
  static CalendarDate addingLookahead(const CalendarDate& moment, long long number,
                                      long long units);
  // The todo list's due-date limit from now by "kTodoLimitType" and its number and units; none
  // when the type is 0 (no limit).
  static std::optional<CalendarDate> todoLimit(const DefaultsStore& defaults,
                                               std::int32_t lookaheadSeconds);

  // The address book of the store location, read once per reading of the store.
  const AddressBook& addressBook();

 private:
  DefaultsStore& defaults() const;
  // The timeline's look-ahead in seconds, from the preferences of the defaults store.
  std::int32_t lookaheadSeconds() const;
  // Store walks (calendar/CalendarStoreStore.cpp).
  void readCalendarFolder(const std::string& folder, const std::string& accountFolder);
  void readNode(const PlistValue& node);
  // Reads every ".ics" file below the folder into the calendar's objects, overrides linked.
  void readCalendarFiles(const std::string& folder, Calendar& calendar);
  // The folder of the reused reading whose calendar this reading takes over, or none.
  const ParsedFileCache::CalendarFolder* keptFolder(const std::string& folder,
                                                    const Calendar& calendar) const;
  void addCalendar(std::unique_ptr<Calendar> calendar);
  // Reads one source beside the first folder store (calendar/CalendarStoreSources.cpp).
  void readSource(const CalendarSource& source, SourceReport& report);
  void readFolderStore(const std::string& folder, StoreLocation::Layout layout);
  void readSingleFile(const CalendarSource& source, const std::string& path, SourceReport& report);
  void readDesktopCalendars(const CalendarSource& source, SourceReport& report);
  // Fills in each report's calendars and gives calendars whose titles clash their source's name.
  void finishSourceReports();
  // Reads and parses the files the walk queued, on worker threads, then hands each calendar its
  // components and writes the files' log lines, all in walk order.
  void readQueuedFiles(const ParsedFileCache* reusable, std::int64_t readStart);

  StoreLocation location_;
  DefaultsStore* defaults_;
  std::string folder_;                        // the folder store being read
  std::size_t currentSource_ = 0;             // the index in allSources of the source being read
  std::vector<std::size_t> calendarSources_;  // each calendar's source, in calendarsByOrder_
  std::vector<SourceReport> sourceReports_;
  std::vector<std::unique_ptr<Calendar>> calendarsByOrder_;
  CalendarDate searchedHorizon_ = CalendarDate::distantPast();
  FolderWalk walk_;  // what the current reading of the store has met
  // One calendar file the walk found, read once the walk is over. A calendar's files are
  // queued together, in walk order.
  struct QueuedFile {
    std::string path;
    Calendar* calendar;  // owned by calendarsByOrder_
    bool walked;         // found by the folder walk (else named by the store, as corestorage.ics)
    FileInfo info;       // as the walk found it, then as the file was opened
    std::optional<ComponentList> components;
    std::vector<std::string> logLines;  // what reading the file logged, in order
    bool unreadable = false;            // there, but could not be opened (permissions)
    bool lookedUp = true;    // info is a file's status (not only the type the listing gave)
    bool duplicate = false;  // the same file as one queued before (a link, a hard link)
    const ParsedFileCache::Entry* kept = nullptr;  // of a calendar taken over: its old reading
  };
  // One calendar folder the reading met (see ParsedFileCache::CalendarFolder).
  struct FolderRead {
    Calendar* calendar;
    ParsedFileCache::CalendarFolder record;
    const ParsedFileCache::CalendarFolder* kept;  // the reused reading's, when taken over
  };
  std::vector<FolderRead> folderReads_;
  // What a reading that keeps its files (see setKeepsParsedFiles) records of each calendar.
  struct HandedOut {
    std::uint32_t component;  // the index of its component in the calendar's objects
    std::shared_ptr<Occurrence> occurrence;
  };
  struct CalendarRecord {
    const void* keptFrom = nullptr;    // the calendar of the reused reading taken over, until done
    std::vector<HandedOut> handedOut;  // the occurrences handed out so far, by the queries
  };
  std::unordered_map<const Calendar*, CalendarRecord> records_;
  std::optional<std::vector<std::string>> changedPaths_;
  std::shared_ptr<const ParsedFileCache> keptBase_;  // the reading calendars were taken from
  bool keptConflict_ = false;  // a file of a calendar taken over was met before elsewhere
  const ParsedFileCache* reusable_ = nullptr;  // during a reading
  std::optional<double> searchedFrom_;         // the start of the first search
  std::vector<QueuedFile> queuedFiles_;
  unsigned readThreads_ = 0;
  std::optional<AddressBook> addressBook_;
  std::optional<int> addressBookOrdering_;
  bool keepsParsedFiles_ = false;
  std::shared_ptr<const ParsedFileCache> parsedFiles_;
  std::size_t filesParsed_ = 0;
};

}  // namespace tw
