/*
 * Reads calendars and task lists with blocking D-Bus calls made through a Watcher, which owns a
 * private connection and the calendars opened on it. answers() and readNow() use a short-lived
 * Watcher on the calling thread; watch() keeps one on its own thread and main context, where
 * signals and timers start new readings. A reading goes from sources() through read() and
 * readCalendar() into a DesktopCalendars, which publish() hands to the callback. The Watcher has
 * no lock: beyond the atomic stopping flag and the loop and context set up before the thread
 * starts, its state belongs to that thread until it is joined.
 */
#include "backends/glib/EdsCalendarService.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/RunLoop.h"

namespace tw {
namespace {

constexpr const char* kSourcesPath = "/org/gnome/evolution/dataserver/SourceManager";
constexpr const char* kFactoryPath = "/org/gnome/evolution/dataserver/CalendarFactory";
constexpr const char* kFactoryInterface = "org.gnome.evolution.dataserver.CalendarFactory";
constexpr const char* kCalendarInterface = "org.gnome.evolution.dataserver.Calendar";
constexpr const char* kViewInterface = "org.gnome.evolution.dataserver.CalendarView";
// The bus names of the registry and the factory, newest first.
const char* const kSourcesNames[] = {"org.gnome.evolution.dataserver.Sources5"};
const char* const kFactoryNames[] = {"org.gnome.evolution.dataserver.Calendar8",
                                     "org.gnome.evolution.dataserver.Calendar7"};
constexpr int kCallMilliseconds = 10000;
// The registry's limit in answers(), shorter than an ordinary call's because it merely finds out
// whether the service is there.
constexpr int kProbeMilliseconds = 3000;
// Changes a view reports are gathered this long before the calendar is read again.
constexpr unsigned kGroupingMilliseconds = 1000;
// A reading that missed the service or a calendar (the service starting slowly, a calendar
// offline or waiting for its password) is tried again this long after.
constexpr unsigned kRetryMilliseconds = 30000;

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A D-Bus error's message without GIO's "GDBus.Error:name: " prefix.
std::string messageOf(GError* error) {
  // Takes over the error and frees it, so the caller must not use the pointer afterwards; null
  // gives an empty text.
  if (!error) return {};
  gchar* remote = g_dbus_error_get_remote_error(error);
  if (remote) g_dbus_error_strip_remote_error(error);
  g_free(remote);
  std::string text = error->message ? error->message : "";
  g_error_free(error);
  return text;
}

// Returns a reply the caller must unref, or null on failure. A reply of another type than
// replyType counts as a failure, so callers can unpack it without checking; a null replyType
// accepts anything. On success the error text is left as it was, and with a null error the reason
// is dropped.
GVariant* callSync(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                   const char* method, GVariant* arguments, const char* replyType,
                   std::string* error, int milliseconds = kCallMilliseconds) {
  GError* failure = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, name, path, interface, method, arguments,
                                  replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, milliseconds, nullptr, &failure);
  if (!reply && error)
    *error = messageOf(failure);
  else if (failure)
    g_error_free(failure);
  return reply;
}

// The locale lookup prefers a translated value, such as DisplayName[fr], over the plain key; a
// missing key or group gives an empty text.
std::string keyFileText(GKeyFile* file, const char* group, const char* key) {
  gchar* value = g_key_file_get_locale_string(file, group, key, nullptr, nullptr);
  std::string text = value ? value : "";
  g_free(value);
  return text;
}

// GLib returns FALSE both for a stored false and for a missing or unreadable value, so the error
// is what tells them apart and selects the fallback.
bool keyFileBool(GKeyFile* file, const char* group, const char* key, bool fallback) {
  GError* error = nullptr;
  gboolean value = g_key_file_get_boolean(file, group, key, &error);
  if (error) {
    g_error_free(error);
    return fallback;
  }
  return value;
}

// One source of the registry, from its key file.
struct SourceEntry {
  // parent is the uid of another source, such as the account a calendar belongs to.
  std::string uid, parent, title, colour;
  bool enabled = true;
  bool calendar = false, taskList = false;
};

// The zones the objects name (TZID parameters), each once.
std::set<std::string> zonesNamed(const std::vector<std::string>& objects) {
  std::set<std::string> zones;
  for (const std::string& object : objects) {
    for (std::size_t at = object.find("TZID="); at != std::string::npos;
         at = object.find("TZID=", at + 5)) {
      // In "DTSTART;TZID=Europe/Paris:..." the match is at 8, start is 13 and the colon at 25 ends
      // the name, giving "Europe/Paris".
      std::size_t start = at + 5, end = start;
      bool quoted = start < object.size() && object[start] == '"';
      if (quoted) {
        // start steps past the opening quote first; otherwise the search would find that same
        // quote. Inside quotes a colon or semicolon is part of the name.
        end = object.find('"', ++start);
      } else {
        end = object.find_first_of(":;\r\n", start);
      }
      // A name without an end, or an empty one, is passed over; the search goes on after this
      // "TZID=".
      if (end == std::string::npos || end <= start) continue;
      zones.insert(object.substr(start, end - start));
    }
  }
  return zones;
}

}  // namespace

// One connection of its own to the session bus; the calendars opened through it stay open while
// it lives.
struct EdsCalendarService::Watcher {
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GDBusConnection* bus = nullptr;
  // The factory name that first opened a calendar; from then on the others are no longer tried.
  std::string factoryName;
  struct Opened {
    std::string path, busName, viewPath;
    bool taskList = false;
    guint subscription = 0;
  };
  std::map<std::string, Opened> opened;  // by source uid
  std::function<void(std::shared_ptr<const DesktopCalendars>)> changed;
  guint pending = 0;  // the grouping timeout
  guint retry = 0;    // the next try after an incomplete reading
  std::vector<guint> registrySubscriptions;
  // Atomic because the service's destructor sets it from another thread while a reading may be
  // under way.
  std::atomic<bool> stopping{false};

  // Must run once no thread uses the Watcher any more. The subscriptions go before the connection
  // they were made on. Without a bus both collections are empty, since entries are added to them
  // after connecting.
  ~Watcher() {
    for (auto& [uid, calendar] : opened) {
      if (calendar.subscription) g_dbus_connection_signal_unsubscribe(bus, calendar.subscription);
    }
    for (guint subscription : registrySubscriptions)
      g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (bus) {
      // Closing ends the calendars opened through it, which the service then lets go.
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    if (loop) g_main_loop_unref(loop);
    if (context) g_main_context_unref(context);
  }

  bool connect(std::string& problem) {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
      problem = "no session bus (" + messageOf(error) + ")";
      return false;
    }
    // A connection of its own, not the shared one g_bus_get_sync would give: the destructor closes
    // it, which would cut off every other user of a shared connection.
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (!bus) {
      problem = "the session bus cannot be reached (" + messageOf(error) + ")";
      return false;
    }
    return true;
  }

  // The registry's sources; none with the reason when it does not answer.
  std::optional<std::vector<SourceEntry>> sources(std::string& problem, int milliseconds) {
    for (const char* name : kSourcesNames) {
      std::string error;
      GVariant* reply =
          callSync(bus, name, kSourcesPath, "org.freedesktop.DBus.ObjectManager",
                   "GetManagedObjects", nullptr, "(a{oa{sa{sv}}})", &error, milliseconds);
      if (!reply) {
        problem = "Evolution Data Server does not answer (" + error + ")";
        continue;
      }
      std::vector<SourceEntry> entries;
      GVariantIter* objects = nullptr;
      g_variant_get(reply, "(a{oa{sa{sv}}})", &objects);
      const char* path = nullptr;
      GVariantIter* interfaces = nullptr;
      // Strings taken with "&" are borrowed from the reply, but each nested iterator and each
      // value is a new reference, released by hand at the end of its round.
      while (g_variant_iter_next(objects, "{&oa{sa{sv}}}", &path, &interfaces)) {
        const char* interface = nullptr;
        GVariantIter* properties = nullptr;
        while (g_variant_iter_next(interfaces, "{&sa{sv}}", &interface, &properties)) {
          if (std::string_view(interface) == "org.gnome.evolution.dataserver.Source") {
            SourceEntry entry;
            std::string data;
            const char* key = nullptr;
            GVariant* value = nullptr;
            while (g_variant_iter_next(properties, "{&sv}", &key, &value)) {
              if (std::string_view(key) == "UID" &&
                  g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                entry.uid = g_variant_get_string(value, nullptr);
              if (std::string_view(key) == "Data" &&
                  g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                data = g_variant_get_string(value, nullptr);
              g_variant_unref(value);
            }
            // A source whose data does not parse stays in the list with its defaults: neither
            // calendar nor task list, so read() passes over it.
            GKeyFile* file = g_key_file_new();
            if (g_key_file_load_from_data(file, data.c_str(), data.size(), G_KEY_FILE_NONE,
                                          nullptr)) {
              entry.title = keyFileText(file, "Data Source", "DisplayName");
              entry.parent = keyFileText(file, "Data Source", "Parent");
              entry.enabled = keyFileBool(file, "Data Source", "Enabled", true);
              entry.calendar = g_key_file_has_group(file, "Calendar");
              entry.taskList = g_key_file_has_group(file, "Task List");
              // A source with both groups is treated as a calendar, here and in readCalendar().
              const char* group = entry.calendar ? "Calendar" : "Task List";
              entry.colour = keyFileText(file, group, "Color");
            }
            g_key_file_free(file);
            if (!entry.uid.empty()) entries.push_back(std::move(entry));
          }
          g_variant_iter_free(properties);
        }
        g_variant_iter_free(interfaces);
      }
      g_variant_iter_free(objects);
      g_variant_unref(reply);
      // Sorted by title so that calendars come out in the same order whatever order the registry
      // lists its objects in.
      std::sort(entries.begin(), entries.end(),
                [](const SourceEntry& a, const SourceEntry& b) { return a.title < b.title; });
      return entries;
    }
    return std::nullopt;
  }

  // Opens the calendar (once) and fetches its objects with the zones they name.
  void readCalendar(const SourceEntry& entry, DesktopCalendars::Calendar& calendar, bool view) {
    // A calendar opened by an earlier reading is reused, so a repeated reading by the same Watcher
    // goes straight to fetching the objects and starts no second view.
    auto found = opened.find(entry.uid);
    if (found == opened.end()) {
      Opened fresh;
      fresh.taskList = !entry.calendar;
      std::string error;
      GVariant* reply = nullptr;
      for (const char* name : kFactoryNames) {
        // Until a factory has answered, each name is tried in turn; afterwards just the one that
        // worked, so the open calendars all come from one factory.
        if (!factoryName.empty() && factoryName != name) continue;
        reply = callSync(bus, name, kFactoryPath, kFactoryInterface,
                         entry.calendar ? "OpenCalendar" : "OpenTaskList",
                         g_variant_new("(s)", entry.uid.c_str()), "(ss)", &error);
        if (reply) {
          factoryName = name;
          break;
        }
      }
      // error holds the message of the last name tried.
      if (!reply) {
        calendar.problem = error;
        return;
      }
      const char* path = nullptr;
      const char* busName = nullptr;
      g_variant_get(reply, "(&s&s)", &path, &busName);
      fresh.path = path;
      fresh.busName = busName;
      g_variant_unref(reply);
      // The factory's reply merely tells where the calendar object lives; it has to be opened
      // there before its objects are asked for. The reply's content is not needed, so no type is
      // demanded.
      GVariant* open = callSync(bus, fresh.busName.c_str(), fresh.path.c_str(), kCalendarInterface,
                                "Open", nullptr, nullptr, &error);
      if (!open) {
        calendar.problem = error;  // a password prompt, offline, a broken account
        return;
      }
      g_variant_unref(open);
      // Remembered after Open has succeeded, so a calendar that failed is opened afresh by the
      // next reading.
      found = opened.emplace(entry.uid, fresh).first;
      if (view) startView(entry.uid, found->second);
    }
    Opened& current = found->second;
    std::string error;
    // The query "#t" is true for every object, so the whole calendar is fetched each time, not
    // just what changed.
    GVariant* list =
        callSync(bus, current.busName.c_str(), current.path.c_str(), kCalendarInterface,
                 "GetObjectList", g_variant_new("(s)", "#t"), "(as)", &error);
    if (!list) {
      calendar.problem = error;
      return;
    }
    GVariantIter* texts = nullptr;
    g_variant_get(list, "(as)", &texts);
    const char* text = nullptr;
    while (g_variant_iter_next(texts, "&s", &text)) calendar.objects.emplace_back(text);
    g_variant_iter_free(texts);
    g_variant_unref(list);
    // Collected apart from the objects and put in front of them at the end, so that a zone's
    // definition comes before the objects that refer to it.
    std::vector<std::string> zones;
    for (const std::string& zone : zonesNamed(calendar.objects)) {
      GVariant* reply =
          callSync(bus, current.busName.c_str(), current.path.c_str(), kCalendarInterface,
                   "GetTimezone", g_variant_new("(s)", zone.c_str()), "(s)", nullptr);
      if (!reply) continue;  // a zone Tidewell knows by its name, or none
      const char* zoneText = nullptr;
      g_variant_get(reply, "(&s)", &zoneText);
      zones.emplace_back(zoneText);
      g_variant_unref(reply);
    }
    calendar.objects.insert(calendar.objects.begin(), zones.begin(), zones.end());
  }

  // Runs on the watching thread, since the subscription was made with that thread's context as the
  // default. The signal's content is ignored: it just says that a new reading is due.
  static void viewSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant*, gpointer user) {
    auto* watcher = static_cast<Watcher*>(user);
    std::string_view name(signal);
    if (name != "ObjectsAdded" && name != "ObjectsModified" && name != "ObjectsRemoved") return;
    watcher->scheduleReading();
  }

  // Without a view the calendar is still read; it merely sends no change signals.
  void startView(const std::string&, Opened& calendar) {
    std::string error;
    GVariant* reply =
        callSync(bus, calendar.busName.c_str(), calendar.path.c_str(), kCalendarInterface,
                 "GetView", g_variant_new("(s)", "#t"), "(o)", &error);
    if (!reply) return;
    const char* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    calendar.viewPath = path;
    g_variant_unref(reply);
    // Subscribed before Start is called, so that no signal the view sends right after starting is
    // missed.
    calendar.subscription = g_dbus_connection_signal_subscribe(
        bus, calendar.busName.c_str(), kViewInterface, nullptr, calendar.viewPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Watcher::viewSignal, this, nullptr);
    GVariant* started = callSync(bus, calendar.busName.c_str(), calendar.viewPath.c_str(),
                                 kViewInterface, "Start", nullptr, nullptr, nullptr);
    if (started) g_variant_unref(started);
  }

  static void registrySignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant*, gpointer user) {
    static_cast<Watcher*>(user)->scheduleReading();
  }

  // The registry itself: a source added or removed (an account set up in the desktop's settings)
  // or changed (a calendar switched off, renamed, recoloured) is read again after the grouping
  // delay, as a change of a calendar's objects is.
  void watchRegistry() {
    if (!bus) return;
    for (const char* name : kSourcesNames) {
      // With no signal name given, this matches both InterfacesAdded and InterfacesRemoved, sent
      // by the manager object itself.
      registrySubscriptions.push_back(g_dbus_connection_signal_subscribe(
          bus, name, "org.freedesktop.DBus.ObjectManager", nullptr, kSourcesPath, nullptr,
          G_DBUS_SIGNAL_FLAGS_NONE, &Watcher::registrySignal, this, nullptr));
      // No object path is given, because each source is an object with a path of its own and any
      // of them may change.
      registrySubscriptions.push_back(g_dbus_connection_signal_subscribe(
          bus, name, "org.freedesktop.DBus.Properties", "PropertiesChanged", nullptr, nullptr,
          G_DBUS_SIGNAL_FLAGS_NONE, &Watcher::registrySignal, this, nullptr));
    }
  }

  void scheduleReading() {
    if (pending) g_source_remove(pending);
    GSource* source = g_timeout_source_new(kGroupingMilliseconds);
    g_source_set_callback(
        source,
        [](gpointer user) -> gboolean {
          auto* watcher = static_cast<Watcher*>(user);
          // The source ends when this callback returns, so its id is forgotten before the reading
          // starts.
          watcher->pending = 0;
          watcher->readAndPublish();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    pending = g_source_attach(source, context);
    // The context holds its own reference after attaching; this gives up the creator's.
    g_source_unref(source);
  }

  // Reads and hands the reading over; an incomplete one is tried again later.
  void readAndPublish() {
    // Readings that start here follow the calendars with views, unlike the one readNow() makes.
    auto reading = read(true);
    bool incomplete = !reading->answered;
    for (const DesktopCalendars::Calendar& calendar : reading->calendars)
      incomplete = incomplete || !calendar.problem.empty();
    // An incomplete reading is handed over too, so the calendars that did answer are available
    // without waiting for the retry.
    publish(reading);
    // One retry timer at a time: if a change signal brings another incomplete reading while a
    // retry is waiting, no second timer is added.
    if (!incomplete || retry || stopping) return;
    // g_timeout_add would attach to the default main context and run the blocking calls there;
    // this source is attached to the Watcher's context and runs on its thread.
    GSource* source = g_timeout_source_new(kRetryMilliseconds);
    g_source_set_callback(
        source,
        [](gpointer user) -> gboolean {
          auto* watcher = static_cast<Watcher*>(user);
          // Cleared before reading, or readAndPublish() would take the retry as still waiting and
          // never set another. A calendar that stays offline is thus tried again about every 30
          // seconds.
          watcher->retry = 0;
          watcher->readAndPublish();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    retry = g_source_attach(source, context);
    g_source_unref(source);
  }

  // Never returns null: a failure is described in the reading's problem, or in that of the
  // calendar concerned. probeMilliseconds limits the registry call alone; the calendars' calls
  // keep the ordinary limit.
  std::shared_ptr<const DesktopCalendars> read(bool view,
                                               int probeMilliseconds = kCallMilliseconds) {
    auto reading = std::make_shared<DesktopCalendars>();
    reading->readAt = nowSeconds();
    std::string problem;
    // The connection is kept between readings, and with it the opened calendars; after a failed
    // attempt bus is still null, so the next reading tries again.
    if (!bus && !connect(problem)) {
      reading->problem = problem;
      return reading;
    }
    auto entries = sources(problem, probeMilliseconds);
    if (!entries) {
      reading->problem = problem;
      return reading;
    }
    // Means that the registry answered, even if single calendars then fail.
    reading->answered = true;
    // Filled from all sources before the second loop, because a parent may be sorted after its
    // children.
    std::map<std::string, std::string> titles;
    std::map<std::string, bool> enabled;
    for (const SourceEntry& entry : *entries) {
      titles[entry.uid] = entry.title;
      enabled[entry.uid] = entry.enabled;
    }
    for (const SourceEntry& entry : *entries) {
      if ((!entry.calendar && !entry.taskList) || !entry.enabled) continue;
      // A calendar is left out when its parent is switched off. The count() check matters: for a
      // parent that is not in the registry, the lookup alone would insert false and hide the
      // calendar.
      if (!entry.parent.empty() && enabled.count(entry.parent) && !enabled[entry.parent]) continue;
      DesktopCalendars::Calendar calendar;
      calendar.uid = entry.uid;
      calendar.title = entry.title;
      calendar.colour = entry.colour;
      calendar.taskList = !entry.calendar;
      // Parents with "-stub" in their uid give no account name, and the account stays empty.
      if (!entry.parent.empty() && entry.parent.find("-stub") == std::string::npos)
        calendar.account = titles[entry.parent];
      readCalendar(entry, calendar, view);
      reading->calendars.push_back(std::move(calendar));
    }
    return reading;
  }

  void publish(std::shared_ptr<const DesktopCalendars> reading) {
    if (stopping || !changed) return;
    // The posted function holds copies of the callback and the reading, not the Watcher, which may
    // be gone by the time it runs.
    auto call = changed;
    RunLoop::Global().performOnMainThread([call, reading] { call(reading); }, false);
  }
};

EdsCalendarService::EdsCalendarService() = default;

// Ends the thread before the members go. A D-Bus call under way is not interrupted, so joining can
// wait until the current reading has finished.
EdsCalendarService::~EdsCalendarService() {
  if (watcher_) {
    // Set before the quit request: a thread that has not reached its loop yet sees the flag and
    // does not enter it.
    watcher_->stopping = true;
    if (watcher_->loop) {
      GMainLoop* loop = watcher_->loop;
      // The watching thread owns the context while it runs, so the quit is queued and carried out
      // inside the loop. A direct g_main_loop_quit() just before g_main_loop_run() would be lost,
      // as running sets the loop going again.
      g_main_context_invoke(
          watcher_->context,
          [](gpointer user) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(user));
            return G_SOURCE_REMOVE;
          },
          loop);
    }
  }
  if (thread_.joinable()) thread_.join();
}

// Blocks while it connects and asks the registry on a temporary connection. One enabled calendar
// or task list is enough; a service with none counts as not answering.
bool EdsCalendarService::answers() {
  Watcher probe;
  std::string problem;
  if (!probe.connect(problem)) return false;
  auto entries = probe.sources(problem, kProbeMilliseconds);
  if (!entries) return false;
  for (const SourceEntry& entry : *entries)
    if ((entry.calendar || entry.taskList) && entry.enabled) return true;
  return false;
}

// Blocks the caller for the whole reading. No views are started, and the calendars opened for it
// are let go when reader closes its connection on return.
std::shared_ptr<const DesktopCalendars> EdsCalendarService::readNow() {
  Watcher reader;
  return reader.read(false);
}

void EdsCalendarService::watch(
    std::function<void(std::shared_ptr<const DesktopCalendars>)> changed) {
  // The first call wins: a later one changes nothing, and its callback is dropped.
  if (watcher_) return;
  watcher_ = std::make_unique<Watcher>();
  watcher_->changed = std::move(changed);
  watcher_->context = g_main_context_new();
  watcher_->loop = g_main_loop_new(watcher_->context, FALSE);
  Watcher* watcher = watcher_.get();
  // The bare pointer stays valid because the destructor joins this thread before watcher_ is
  // destroyed.
  thread_ = std::thread([watcher] {
    // Has to come before any subscription: GIO delivers signals to the context that is the
    // thread's default at the time of subscribing.
    g_main_context_push_thread_default(watcher->context);
    // The first reading also opens the connection that watchRegistry() subscribes on, hence the
    // order.
    watcher->readAndPublish();
    watcher->watchRegistry();
    if (!watcher->stopping) g_main_loop_run(watcher->loop);
    g_main_context_pop_thread_default(watcher->context);
  });
}

}  // namespace tw
