#include "backends/gtk/GtkApplicationSession.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtkmm/application.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/glib/GioDistributedNotificationCenter.h"
#include "backends/gtk/AppIndicatorStatusItem.h"
#include "backends/gtk/GtkWindowService.h"
#include "base/Log.h"

namespace tw {

namespace {

// A request travels to the first instance as the words of a command line (positional words, so
// that GApplication's own option parsing leaves them alone).
std::vector<std::string> requestWords(const ApplicationSession::Request& request) {
  using Kind = ApplicationSession::Request::Kind;
  switch (request.kind) {
    case Kind::OpenWindowMode:
      return {"tidewell", "window-mode", std::to_string(request.mode)};
    case Kind::OpenPreferences:
      return {"tidewell", "preferences"};
    case Kind::ToggleFullScreenView:
      return {"tidewell", "full-screen-view"};
    case Kind::Quit:
      return {"tidewell", "quit"};
    case Kind::Activate:
      break;
  }
  return {"tidewell"};
}

ApplicationSession::Request requestFromWords(const std::vector<std::string>& words) {
  using Request = ApplicationSession::Request;
  if (words.size() >= 3 && words[1] == "window-mode") {
    try {
      return Request{Request::Kind::OpenWindowMode, std::stoi(words[2])};
    } catch (const std::exception&) {
      return Request{};
    }
  }
  if (words.size() >= 2 && words[1] == "quit") return Request{Request::Kind::Quit, 0};
  if (words.size() >= 2 && words[1] == "preferences")
    return Request{Request::Kind::OpenPreferences, 0};
  if (words.size() >= 2 && words[1] == "full-screen-view")
    return Request{Request::Kind::ToggleFullScreenView, 0};
  return Request{};
}

}  // namespace

struct GtkApplicationSession::Impl {
  explicit Impl(DefaultsStore& defaults) : defaults(defaults) {}

  DefaultsStore& defaults;
  DisplayBackend backend;
  WaylandProtocols offered;
  Glib::RefPtr<Gtk::Application> application;
  std::unique_ptr<GtkWindowService> windows;
  std::unique_ptr<GioDistributedNotificationCenter> distributed;
  Handlers handlers;
  bool launched = false;
  std::vector<guint> signalSources;

  // Every start of the program arrives here in the first instance: its own first, then those
  // of later starts.
  int commandLine(const Glib::RefPtr<Gio::ApplicationCommandLine>& line) {
    int argc = 0;
    char** argv = line->get_arguments(argc);
    std::vector<std::string> words(argv, argv + argc);
    g_strfreev(argv);
    Request request = requestFromWords(words);
    if (!launched) {
      if (request.kind == Request::Kind::Quit) {
        application->quit();  // nothing was running that could quit
        return kNotRunning;
      }
      launched = true;
      application->hold();  // a status-bar utility runs on with no window open
      signalSources.push_back(g_unix_signal_add(SIGTERM, &Impl::terminate, this));
      signalSources.push_back(g_unix_signal_add(SIGINT, &Impl::terminate, this));
      if (handlers.launched) handlers.launched();
      if (request.kind != Request::Kind::Activate && handlers.requested)
        handlers.requested(request);
      return 0;
    }
    if (handlers.requested) handlers.requested(request);
    return 0;
  }

  static gboolean terminate(gpointer data) {
    static_cast<Impl*>(data)->application->quit();
    return G_SOURCE_CONTINUE;
  }
};

GtkApplicationSession::GtkApplicationSession(DefaultsStore& defaults)
    : impl_(std::make_unique<Impl>(defaults)) {}

GtkApplicationSession::~GtkApplicationSession() {
  for (guint id : impl_->signalSources) g_source_remove(id);
  impl_->windows.reset();
  impl_->distributed.reset();
}

int GtkApplicationSession::run(const Request& request, Handlers handlers) {
  // Before GTK opens its display: the one backend chosen (the environment of the programs
  // Tidewell starts keeps it too).
  impl_->backend = DisplayBackend::chooseForEnvironment(impl_->offered);
  bool wayland = impl_->backend.kind == DisplayBackend::Kind::Wayland;
  const char* name = wayland ? "wayland" : "x11";
  setenv("GDK_BACKEND", name, 1);
  gdk_set_allowed_backends(name);
  // A Wayland client is known by its application id, the desktop entry's name (compositors'
  // window rules, icons, the portals); on X11 the window class stays the program's name.
  if (wayland) g_set_prgname(kApplicationId);
  if (!gtk_init_check(nullptr, nullptr)) {
    NSLog(wayland ? "Cannot open the Wayland display; Tidewell's windows need one."
                  : "Cannot open the X11 display; Tidewell's windows need one.");
    return kNoDisplay;
  }
  impl_->handlers = std::move(handlers);
  auto application =
      Gtk::Application::create(kApplicationId, Gio::APPLICATION_HANDLES_COMMAND_LINE);
  impl_->application = application;

  // Also reachable by other programs (gapplication action org.tidewell.Tidewell quit).
  application->add_action_with_parameter(
      "window-mode", Glib::VARIANT_TYPE_INT32, [this](const Glib::VariantBase& parameter) {
        int mode = 0;
        try {
          mode = Glib::VariantBase::cast_dynamic<Glib::Variant<gint32>>(parameter).get();
        } catch (const std::bad_cast&) {
          return;
        }
        if (impl_->launched && impl_->handlers.requested)
          impl_->handlers.requested(Request{Request::Kind::OpenWindowMode, mode});
      });
  application->add_action("quit", [this] { quit(); });
  application->add_action("full-screen-view", [this] {
    if (impl_->launched && impl_->handlers.requested)
      impl_->handlers.requested(Request{Request::Kind::ToggleFullScreenView, 0});
  });
  application->add_action("preferences", [this] {
    if (impl_->launched && impl_->handlers.requested)
      impl_->handlers.requested(Request{Request::Kind::OpenPreferences, 0});
  });
  application->signal_startup().connect([this] {
    if (!impl_->backend.notice.empty()) NSLog(impl_->backend.notice);
    bool layered =
        impl_->backend.kind == DisplayBackend::Kind::Wayland && impl_->offered.layerShell;
    impl_->windows = std::make_unique<GtkWindowService>(
        impl_->defaults,
        layered ? GtkWindowService::Surfaces::LayerShell : GtkWindowService::Surfaces::Windows,
        impl_->offered.sessionLock);
    impl_->distributed = std::make_unique<GioDistributedNotificationCenter>();
  });
  application->signal_command_line().connect(
      [this](const Glib::RefPtr<Gio::ApplicationCommandLine>& line) {
        return impl_->commandLine(line);
      },
      false);

  // Registers on the session bus: the first instance runs its main loop here; a later one hands
  // its words to the first and returns what the first answered.
  std::vector<std::string> words = requestWords(request);
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int status = application->run(static_cast<int>(words.size()), argv.data());
  if (impl_->launched && impl_->handlers.terminating) impl_->handlers.terminating();
  return status;
}

void GtkApplicationSession::quit() {
  if (impl_->application) impl_->application->quit();
}

const DisplayBackend& GtkApplicationSession::backend() const {
  return impl_->backend;
}

const WaylandProtocols& GtkApplicationSession::waylandProtocols() const {
  return impl_->offered;
}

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
