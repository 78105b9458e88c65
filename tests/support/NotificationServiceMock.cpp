/*
 * Runs python-dbusmock as a child process on the test's bus and talks to it over a separate
 * connection, probe_. The constructor polls the bus until the notification name has an owner.
 * Afterwards the mock's own control interface supplies the logged Notify calls and emits signals
 * on request.
 */
#include "tests/support/NotificationServiceMock.h"

#include <gio/gio.h>

#include <cstdlib>

#include "tests/support/WaitUntil.h"

namespace tw::test {

NotificationServiceMock::NotificationServiceMock(const std::string& busAddress,
                                                 const std::string& logFile) {
  // Tried with the same interpreter that runs the service, so a missing module gives a clear
  // message instead of a start-up timeout.
  if (std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") != 0) {
    error_ = "python3-dbusmock is missing (scripts/setup test installs it)";
    return;
  }
  service_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template",
                               "notification_daemon"},
      ChildProcess::Environment{{"DBUS_SESSION_BUS_ADDRESS", busAddress}}, logFile);
  probe_ = g_dbus_connection_new_for_address_sync(
      busAddress.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!probe_) {
    error_ = "cannot connect to the bus at " + busAddress;
    return;
  }
  ok_ = waitUntil([&] { return serviceRuns(); }, 20);
  if (!ok_) error_ = "the notification service did not start (see " + logFile + ")";
}

NotificationServiceMock::~NotificationServiceMock() {
  if (probe_) g_object_unref(probe_);
}

// Asks the bus daemon, which answers even while the service is absent. The question does not start
// a service, as a call to the name itself could.
bool NotificationServiceMock::serviceRuns() {
  GVariant* reply = g_dbus_connection_call_sync(
      probe_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", "org.freedesktop.Notifications"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

std::vector<NotificationServiceMock::Call> NotificationServiceMock::calls() {
  std::vector<Call> out;
  if (!probe_) return out;
  // The reply is a list of (timestamp, arguments) pairs, and each argument is boxed in a variant
  // of its own.
  GVariant* reply = g_dbus_connection_call_sync(
      probe_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.DBus.Mock", "GetMethodCalls", g_variant_new("(s)", "Notify"),
      G_VARIANT_TYPE("(a(tav))"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (!reply) return out;
  GVariant* list = g_variant_get_child_value(reply, 0);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    GVariant* call = g_variant_get_child_value(list, i);
    GVariant* args = g_variant_get_child_value(call, 1);
    // Returns a new reference to the unboxed value, which the caller must release. text() copies
    // its string before doing so.
    auto arg = [&](gsize n) {
      GVariant* boxed = g_variant_get_child_value(args, n);
      GVariant* value = g_variant_get_variant(boxed);
      g_variant_unref(boxed);
      return value;
    };
    auto text = [&](gsize n) {
      GVariant* value = arg(n);
      std::string s = g_variant_get_string(value, nullptr);
      g_variant_unref(value);
      return s;
    };
    Call made;
    // The indexes follow Notify's signature: 0 application name, 3 summary, 4 body, 5 actions, 6
    // hints. Indexes 1, 2 and 7 (replaced id, icon, timeout) are not kept.
    made.appName = text(0);
    made.summary = text(3);
    made.body = text(4);
    GVariant* actions = arg(5);
    // Notify sends actions as a flat list of keys and labels in turn, and it is kept that way: one
    // button "open" / "Open" gives two strings.
    for (gsize k = 0; k < g_variant_n_children(actions); ++k) {
      GVariant* item = g_variant_get_child_value(actions, k);
      made.actions.push_back(g_variant_get_string(item, nullptr));
      g_variant_unref(item);
    }
    g_variant_unref(actions);
    GVariant* hints = arg(6);
    // The lookup writes a single byte, hence the separate variable. It succeeds only for a hint of
    // byte type; otherwise urgency stays -1.
    guchar urgency = 0;
    if (g_variant_lookup(hints, "urgency", "y", &urgency)) made.urgency = urgency;
    g_variant_unref(hints);
    out.push_back(std::move(made));
    g_variant_unref(args);
    g_variant_unref(call);
  }
  g_variant_unref(list);
  g_variant_unref(reply);
  return out;
}

bool NotificationServiceMock::choose(std::uint32_t id, const std::string& action) {
  if (!probe_) return false;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&args, "v", g_variant_new_uint32(id));
  g_variant_builder_add(&args, "v", g_variant_new_string(action.c_str()));
  // The mock takes interface, signal name, signature and boxed arguments, so choose(7, "open")
  // emits ActionInvoked(7, "open"). The argument order must match "us". The id is not checked
  // here, and true means only that the mock replied without an error.
  GVariant* reply = g_dbus_connection_call_sync(
      probe_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.DBus.Mock", "EmitSignal",
      g_variant_new("(sssav)", "org.freedesktop.Notifications", "ActionInvoked", "us", &args),
      nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace tw::test
