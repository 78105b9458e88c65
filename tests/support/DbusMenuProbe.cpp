/*
 * Makes blocking D-Bus calls to one tray item over a connection opened in the constructor and
 * closed in the destructor. Reading the item's Menu property gives the path of the menu object,
 * which the layout request and the click event then address. Nothing is cached, so a lookup shows
 * the menu as it is at that moment. Failures come back as empty results or false.
 */
#include "tests/support/DbusMenuProbe.h"

#include <gio/gio.h>

namespace tw::test {

DbusMenuProbe::DbusMenuProbe(const std::string& busAddress, StatusNotifierTestHost::Item item)
    : item_(std::move(item)) {
  // The message-bus flag makes GIO register with the daemon, which is needed before calls can be
  // routed to other names. Errors are not collected: a failed connection leaves a null pointer,
  // which the other methods check.
  connection_ = g_dbus_connection_new_for_address_sync(
      busAddress.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

DbusMenuProbe::~DbusMenuProbe() {
  if (!connection_) return;
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

std::string DbusMenuProbe::itemProperty(const std::string& name) const {
  if (!connection_) return {};
  GVariant* reply = g_dbus_connection_call_sync(
      connection_, item_.busName.c_str(), item_.path.c_str(), "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", name.c_str()), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
  if (!reply) return {};
  GVariant* boxed = nullptr;
  g_variant_get(reply, "(v)", &boxed);
  std::string result;
  // Menu is an object path, not a plain string, so both types are accepted. A value of another
  // type gives "", the same as a failed call.
  if (g_variant_is_of_type(boxed, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(boxed, G_VARIANT_TYPE_OBJECT_PATH))
    result = g_variant_get_string(boxed, nullptr);
  g_variant_unref(boxed);
  g_variant_unref(reply);
  return result;
}

std::string DbusMenuProbe::menuPath() const {
  return itemProperty("Menu");
}

std::vector<DbusMenuProbe::Entry> DbusMenuProbe::entries() const {
  std::vector<Entry> result;
  std::string path = menuPath();
  if (!connection_ || path.empty()) return result;
  // Asks for the root (id 0), one level deep, with an empty name list, meaning no filter on the
  // properties.
  GVariant* reply = g_dbus_connection_call_sync(
      connection_, item_.busName.c_str(), path.c_str(), "com.canonical.dbusmenu", "GetLayout",
      g_variant_new("(ii@as)", 0, 1, g_variant_new_strv(nullptr, 0)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
  if (!reply) return result;
  guint revision = 0;
  GVariant* layout = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &layout);
  GVariant* children = g_variant_get_child_value(layout, 2);
  GVariantIter iter;
  g_variant_iter_init(&iter, children);
  GVariant* child = nullptr;
  // g_variant_iter_next hands over a new reference each round, so the child is released at the end
  // of the body.
  while (g_variant_iter_next(&iter, "v", &child)) {
    Entry entry;
    GVariant* properties = nullptr;
    GVariant* grandchildren = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &entry.id, &properties, &grandchildren);
    GVariantDict dict;
    g_variant_dict_init(&dict, properties);
    // The "&s" lookups borrow text from the properties, so it is copied into the entry before they
    // are released. A property the menu leaves out keeps the default from Entry.
    const gchar* text = nullptr;
    if (g_variant_dict_lookup(&dict, "label", "&s", &text)) entry.label = text;
    if (g_variant_dict_lookup(&dict, "type", "&s", &text))
      entry.separator = g_strcmp0(text, "separator") == 0;
    gboolean enabled = TRUE;
    if (g_variant_dict_lookup(&dict, "enabled", "b", &enabled)) entry.enabled = enabled;
    if (g_variant_dict_lookup(&dict, "toggle-type", "&s", &text)) entry.toggleType = text;
    gint32 state = -1;
    if (g_variant_dict_lookup(&dict, "toggle-state", "i", &state)) entry.toggleState = state;
    g_variant_dict_clear(&dict);
    g_variant_unref(properties);
    g_variant_unref(grandchildren);
    g_variant_unref(child);
    result.push_back(entry);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return result;
}

DbusMenuProbe::Entry DbusMenuProbe::entry(const std::string& label) const {
  for (const Entry& e : entries())
    if (e.label == label) return e;
  return {};
}

bool DbusMenuProbe::click(const std::string& label) const {
  // The lookup yields id 0 for an unknown label. That is also the root's id, so it must not be
  // sent as a click.
  Entry target = entry(label);
  std::string path = menuPath();
  if (!connection_ || target.id == 0 || path.empty()) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      connection_, item_.busName.c_str(), path.c_str(), "com.canonical.dbusmenu", "Event",
      g_variant_new("(isvu)", target.id, "clicked", g_variant_new_int32(0), 0u), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace tw::test
