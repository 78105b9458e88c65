#include "backends/gtk/AppIndicatorStatusItem.h"

#include <gio/gio.h>
#include <giomm/dbusconnection.h>
#include <gtkmm/menu.h>

#include <vector>

#ifdef TIDEWELL_HAVE_APPINDICATOR
#include <libayatana-appindicator/app-indicator-enum-types.h>
#include <libayatana-appindicator/app-indicator.h>
#endif

#include "backends/gtk/GtkMenuRenderer.h"
#include "base/Log.h"

// X11 last: its macros (None, Status, Bool) clash with names in the headers above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace tw {
namespace {

// Whether the session's StatusNotifierWatcher says a host shows the items.
bool statusNotifierHostRegistered() {
  try {
    auto bus = Gio::DBus::Connection::get_sync(Gio::DBus::BUS_TYPE_SESSION);
    if (!bus) return false;
    auto parameters = Glib::VariantContainerBase::create_tuple(
        {Glib::Variant<Glib::ustring>::create("org.kde.StatusNotifierWatcher"),
         Glib::Variant<Glib::ustring>::create("IsStatusNotifierHostRegistered")});
    auto reply = bus->call_sync("/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                                parameters, "org.kde.StatusNotifierWatcher", 2000);
    Glib::VariantBase boxed;
    reply.get_child(boxed, 0);
    auto value = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::VariantBase>>(boxed).get();
    return Glib::VariantBase::cast_dynamic<Glib::Variant<bool>>(value).get();
  } catch (const Glib::Error&) {
    return false;  // no bus, no watcher, or a watcher that does not answer
  } catch (const std::bad_cast&) {
    return false;
  }
}

// Whether an XEmbed system tray manages the screen's tray selection.
bool xembedTrayPresent() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  Atom selection = XInternAtom(xdisplay, name.c_str(), False);
  return XGetSelectionOwner(xdisplay, selection) != None;
}

#ifdef TIDEWELL_HAVE_APPINDICATOR
// The library's indicator, except that it makes no stand-in GtkStatusIcon (an XEmbed tray icon)
// where GDK's display is not X11: there is no such tray on Wayland, and GTK's status icon there
// has no image widget, so making one only logs a critical (gtk_widget_get_scale_factor) about a
// tenth of a second after the start whenever no status-notifier watcher answers.
struct TidewellIndicator {
  AppIndicator parent;
};
struct TidewellIndicatorClass {
  AppIndicatorClass parent;
};
G_DEFINE_TYPE(TidewellIndicator, tidewell_indicator, APP_INDICATOR_TYPE)

GtkStatusIcon* fallbackOnX11Only(AppIndicator* indicator) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  auto* parent = APP_INDICATOR_CLASS(tidewell_indicator_parent_class);
  return parent->fallback ? parent->fallback(indicator) : nullptr;
}

void tidewell_indicator_class_init(TidewellIndicatorClass* type) {
  APP_INDICATOR_CLASS(type)->fallback = fallbackOnX11Only;
}

void tidewell_indicator_init(TidewellIndicator*) {}

AppIndicator* makeIndicator(const std::string& id) {
  auto* categories =
      static_cast<GEnumClass*>(g_type_class_ref(APP_INDICATOR_TYPE_INDICATOR_CATEGORY));
  const GEnumValue* category =
      g_enum_get_value(categories, APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  auto* indicator = static_cast<AppIndicator*>(g_object_new(
      tidewell_indicator_get_type(), "id", id.c_str(), "category",
      category ? category->value_nick : "ApplicationStatus", "icon-name", "", nullptr));
  g_type_class_unref(categories);
  return indicator;
}
#endif

}  // namespace

struct AppIndicatorStatusItem::Impl {
#ifdef TIDEWELL_HAVE_APPINDICATOR
  AppIndicator* indicator = nullptr;
#endif
  AppIndicatorStatusItem* owner = nullptr;
  bool hasHost = false;
  guint watch = 0;
  guint registered = 0, unregistered = 0;
  GDBusConnection* bus = nullptr;
  GCancellable* cancellable = nullptr;

  void setHasHost(bool value) {
    if (value == hasHost) return;
    hasHost = value;
    owner->hostChanged(value);
  }
  // Asks the watcher, whose name has an owner now, whether a host registered with it.
  void askWatcher() {
    g_dbus_connection_call(
        bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
        "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          GError* error = nullptr;
          GVariant* reply =
              g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
          if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            g_error_free(error);
            return;  // the item is gone
          }
          auto* impl = static_cast<Impl*>(data);
          if (!reply) {
            // No answer is no news (a busy watcher, a timeout): the name's vanishing says when
            // the watcher has gone.
            g_error_free(error);
            return;
          }
          bool registered = false;
          {
            GVariant* boxed = nullptr;
            g_variant_get(reply, "(v)", &boxed);
            if (boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN))
              registered = g_variant_get_boolean(boxed);
            if (boxed) g_variant_unref(boxed);
            g_variant_unref(reply);
          }
          impl->setHasHost(registered || xembedTrayPresent());
        },
        this);
  }
  // Follows the watcher's name owner and its hosts' comings and goings.
  void follow() {
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    cancellable = g_cancellable_new();
    watch = g_bus_watch_name_on_connection(
        bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
          static_cast<Impl*>(data)->askWatcher();
        },
        [](GDBusConnection*, const gchar*, gpointer data) {
          static_cast<Impl*>(data)->setHasHost(xembedTrayPresent());
        },
        this, nullptr);
    auto changed = [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant*, gpointer data) { static_cast<Impl*>(data)->askWatcher(); };
    registered = g_dbus_connection_signal_subscribe(
        bus, nullptr, "org.kde.StatusNotifierWatcher", "StatusNotifierHostRegistered",
        "/StatusNotifierWatcher", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, changed, this, nullptr);
    unregistered = g_dbus_connection_signal_subscribe(
        bus, nullptr, "org.kde.StatusNotifierWatcher", "StatusNotifierHostUnregistered",
        "/StatusNotifierWatcher", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, changed, this, nullptr);
  }
  void stopFollowing() {
    if (cancellable) {
      g_cancellable_cancel(cancellable);
      g_object_unref(cancellable);
    }
    if (watch) g_bus_unwatch_name(watch);
    if (bus) {
      if (registered) g_dbus_connection_signal_unsubscribe(bus, registered);
      if (unregistered) g_dbus_connection_signal_unsubscribe(bus, unregistered);
      g_object_unref(bus);
    }
  }
  std::unique_ptr<GtkMenuRenderer> renderer;
  // Menus given before the current one, kept until the end (the indicator may still hold them).
  std::vector<std::unique_ptr<GtkMenuRenderer>> retired;
  bool enabled = false;
};

AppIndicatorStatusItem::AppIndicatorStatusItem(const std::string& id)
    : impl_(std::make_unique<Impl>()) {
#ifdef TIDEWELL_HAVE_APPINDICATOR
  impl_->indicator = makeIndicator(id);
  app_indicator_set_title(impl_->indicator, "Tidewell");
  impl_->owner = this;
  impl_->hasHost = statusNotifierHostRegistered() || xembedTrayPresent();
  impl_->follow();
#else
  (void)id;
  NSLog("Built without libayatana-appindicator3: Tidewell shows no status item.");
#endif
}

AppIndicatorStatusItem::~AppIndicatorStatusItem() {
  impl_->stopFollowing();
#ifdef TIDEWELL_HAVE_APPINDICATOR
  if (impl_->indicator) {
    app_indicator_set_status(impl_->indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(impl_->indicator);
  }
#endif
}

void AppIndicatorStatusItem::setImage(const std::string& imagePath) {
  image_ = imagePath;
#ifdef TIDEWELL_HAVE_APPINDICATOR
  // Hosts look the icon up by name in the theme path the item gives them.
  auto slash = imagePath.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : imagePath.substr(0, slash);
  std::string name = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  app_indicator_set_icon_theme_path(impl_->indicator, folder.c_str());
  app_indicator_set_icon_full(impl_->indicator, name.c_str(), "Tidewell");
#endif
}

void AppIndicatorStatusItem::setMenu(Menu* menu) {
  if (!menu) {
    // The indicator keeps the GTK menu it was given; it only stops acting on the old one.
    if (impl_->renderer) impl_->renderer->detach();
    return;
  }
  auto renderer = std::make_unique<GtkMenuRenderer>(*menu);
#ifdef TIDEWELL_HAVE_APPINDICATOR
  app_indicator_set_menu(impl_->indicator, renderer->gtkMenu().gobj());
#endif
  if (impl_->renderer) {
    impl_->renderer->detach();
    impl_->retired.push_back(std::move(impl_->renderer));
  }
  impl_->renderer = std::move(renderer);
}

void AppIndicatorStatusItem::setEnabled(bool enabled) {
  impl_->enabled = enabled;
#ifdef TIDEWELL_HAVE_APPINDICATOR
  app_indicator_set_status(impl_->indicator,
                           enabled ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
#endif
}

bool AppIndicatorStatusItem::hasHost() const {
  return impl_->hasHost;
}

}  // namespace tw
