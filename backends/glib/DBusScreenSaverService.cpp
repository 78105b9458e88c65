/*
 * Asks the screen savers of several desktops, one after another, whether they are active.
 * getActive() puts the caller's callback into a heap-allocated Question, and ask() sends one
 * asynchronous call; each failure leads back to ask() with the next table entry. The Question owns
 * itself along this chain and is freed just where the answer is given, so the callback runs once.
 * With no session bus the answer is an empty one, given from an idle callback.
 */
#include "backends/glib/DBusScreenSaverService.h"

#include <gio/gio.h>

#include <memory>
#include <optional>

namespace tw {
namespace {

struct ScreenSaverName {
  const char* name;
  const char* path;
};

constexpr ScreenSaverName kScreenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
};
// The limit for one name: with five names that all hang, the answer comes after about 10 seconds.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

struct DBusScreenSaverService::Question {
  GDBusConnection* bus;  // held
  Answer answer;
  std::size_t next = 0;
  // The service may go before the answer comes: the answer is then still given (to a caller that
  // guards its own lifetime).
};

DBusScreenSaverService::DBusScreenSaverService() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

DBusScreenSaverService::~DBusScreenSaverService() {
  if (bus_) g_object_unref(bus_);
}

void DBusScreenSaverService::getActive(Answer answer) {
  if (!bus_) {
    // Answered on the main loop, as every answer is.
    auto* held = new Answer(std::move(answer));
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
          (*answer)(std::nullopt);
          return G_SOURCE_REMOVE;
        },
        held);
    return;
  }
  auto* question =
      new Question{static_cast<GDBusConnection*>(g_object_ref(bus_)), std::move(answer)};
  ask(question);
}

void DBusScreenSaverService::ask(Question* question) {
  // Every name has failed, so the chain ends here with no answer and the Question is freed.
  if (question->next >= std::size(kScreenSavers)) {
    std::unique_ptr<Question> done(question);
    g_object_unref(done->bus);
    done->answer(std::nullopt);
    return;
  }
  // next moves on before the call is sent, so a failure that comes back to ask() tries the
  // following entry, not the same one again.
  const ScreenSaverName& saver = kScreenSavers[question->next++];
  // Without auto-start the bus does not launch a screen saver merely to be asked about it.
  g_dbus_connection_call(
      question->bus, saver.name, saver.path, saver.name, "GetActive", nullptr,
      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* question = static_cast<Question*>(data);
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        if (!reply) {
          ask(question);  // not this one: the next name
          return;
        }
        gboolean active = FALSE;
        g_variant_get(reply, "(b)", &active);
        g_variant_unref(reply);
        std::unique_ptr<Question> done(question);
        g_object_unref(done->bus);
        done->answer(active != FALSE);
      },
      question);
}

}  // namespace tw
