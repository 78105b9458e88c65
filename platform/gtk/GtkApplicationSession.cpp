/*
 * Runs the program as a single GTK application instance. run() opens the display and registers the
 * application on the session bus, then splits: a process that finds another instance registered
 * forwards its request there as an activation or an action and returns, while the first instance
 * enters the main loop. Startup creates the window service and the notification center, and the
 * first activation calls the launched handler. This state lives in Impl, which the signal
 * callbacks reach by pointer.
 */
#include "platform/gtk/GtkApplicationSession.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtkmm/application.h>

#include <csignal>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/gtk/AppIndicatorStatusItem.h"
#include "platform/gtk/GioDistributedNotificationCenter.h"
#include "platform/gtk/GtkWindowService.h"

namespace tw {

struct GtkApplicationSession::Impl {
  explicit Impl(DefaultsStore& defaults) : defaults(defaults) {}

  DefaultsStore& defaults;
  Glib::RefPtr<Gtk::Application> application;
  std::unique_ptr<GtkWindowService> windows;
  std::unique_ptr<GioDistributedNotificationCenter> distributed;
  Handlers handlers;
  Request firstRequest;
  bool launched = false;
  std::vector<guint> signalSources;

  // The first activation launches and then passes on the window mode the process was started with,
  // if any; each later one, such as a second start of the program, reports a default Request.
  void activated() {
    if (!launched) {
      launched = true;
      if (handlers.launched) handlers.launched();
      if (firstRequest.kind == Request::Kind::OpenWindowMode && handlers.requested)
        handlers.requested(firstRequest);
      return;
    }
    if (handlers.requested) handlers.requested(Request{});
  }

  static gboolean terminate(gpointer data) {
    static_cast<Impl*>(data)->application->quit();
    // Keeps the source installed, so the id held in signalSources is still valid when the
    // destructor removes it.
    return G_SOURCE_CONTINUE;
  }
};

GtkApplicationSession::GtkApplicationSession(DefaultsStore& defaults)
    : impl_(std::make_unique<Impl>(defaults)) {}

GtkApplicationSession::~GtkApplicationSession() {
  // The sources hold a raw pointer to Impl and must be gone before it is freed.
  for (guint id : impl_->signalSources) g_source_remove(id);
  impl_->windows.reset();
  impl_->distributed.reset();
}

int GtkApplicationSession::run(const Request& request, Handlers handlers) {
  // Before GTK opens its display: X11 only (under Wayland that is XWayland).
  setenv("GDK_BACKEND", "x11", 1);
  gdk_set_allowed_backends("x11");
  // Reports a missing display by its result, where gtk_init() would end the process.
  if (!gtk_init_check(nullptr, nullptr)) {
    NSLog("Cannot open the X11 display; Tidewell's windows need one.");
    return 1;
  }
  impl_->handlers = std::move(handlers);
  impl_->firstRequest = request;
  auto application = Gtk::Application::create(kApplicationId, Gio::APPLICATION_FLAGS_NONE);
  impl_->application = application;

  application->add_action_with_parameter(
      "window-mode", Glib::VARIANT_TYPE_INT32, [this](const Glib::VariantBase& parameter) {
        int mode = 0;
        try {
          mode = Glib::VariantBase::cast_dynamic<Glib::Variant<gint32>>(parameter).get();
        } catch (const std::bad_cast&) {
          return;
        }
        // A mode that arrives before the first activation is dropped, since the launched handler
        // has not run yet.
        if (impl_->launched && impl_->handlers.requested)
          impl_->handlers.requested(Request{Request::Kind::OpenWindowMode, mode});
      });
  application->add_action("quit", [this] { quit(); });
  // Startup is emitted in the first instance only, during registration, so both services exist
  // before any activation.
  application->signal_startup().connect([this] {
    impl_->windows = std::make_unique<GtkWindowService>(impl_->defaults);
    impl_->distributed = std::make_unique<GioDistributedNotificationCenter>();
  });
  application->signal_activate().connect([this] { impl_->activated(); });

  try {
    application->register_application();
  } catch (const Glib::Error& error) {
    NSLog("Could not register Tidewell on the session bus: " + error.what().raw());
    return 1;
  }
  if (application->is_remote()) {
    switch (request.kind) {
      case Request::Kind::Activate:
        application->activate();
        break;
      case Request::Kind::OpenWindowMode:
        application->activate_action("window-mode", Glib::Variant<gint32>::create(request.mode));
        break;
      case Request::Kind::Quit:
        application->activate_action("quit");
        break;
    }
    // The forwarded message is only queued; without the flush this process could exit before it is
    // sent.
    if (auto bus = application->get_dbus_connection()) {
      try {
        bus->flush_sync();
      } catch (const Glib::Error&) {
      }
    }
    return 0;
  }
  if (request.kind == Request::Kind::Quit) return 0;  // nothing runs that could quit

  // GLib runs the callback from the main loop and not in signal context, which is why it may call
  // quit().
  impl_->signalSources.push_back(g_unix_signal_add(SIGTERM, &Impl::terminate, impl_.get()));
  impl_->signalSources.push_back(g_unix_signal_add(SIGINT, &Impl::terminate, impl_.get()));
  application->hold();  // a status-bar utility runs on with no window open
  int status = application->run();
  if (impl_->handlers.terminating) impl_->handlers.terminating();
  return status;
}

void GtkApplicationSession::quit() {
  if (impl_->application) impl_->application->quit();
}

// Valid only once startup has run; until then the pointer is null.
WindowService& GtkApplicationSession::windowService() {
  return *impl_->windows;
}

DistributedNotificationCenter& GtkApplicationSession::distributedNotificationCenter() {
  return *impl_->distributed;
}

std::unique_ptr<StatusItem> GtkApplicationSession::makeStatusItem() {
  return std::make_unique<AppIndicatorStatusItem>("tidewell");
}

}  // namespace tw
