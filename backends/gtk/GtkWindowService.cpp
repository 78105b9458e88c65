/*
 * Makes the program's windows, alert panel and tables on GTK, lends out text and image helpers,
 * and reports desktop changes through the global notification center. Monitor, size, compositing
 * and work area changes all end in one notification without details, after which a listener can
 * ask for the screens again. The service also keeps a list of live windows that it does not own;
 * focus changes and destroyed windows lead to a deferred look at that list, which decides whether
 * the application has stopped being active. Signal handlers, the root window filter and the
 * deferred check all hold a bare pointer to the service, so its destructor has to undo them.
 */
#include "backends/gtk/GtkWindowService.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gdkmm/screen.h>

#include <glibmm/main.h>

#include <algorithm>

#include <gtkmm/settings.h>

#include "backends/cairo/PangoTextLayout.h"
#include "backends/cairo/PixbufImageDecoder.h"
#include "backends/cairo/PixbufImageInfo.h"
#include "backends/gtk/GtkAlertPanel.h"
#include "backends/gtk/GtkControlWindow.h"
#include "backends/gtk/GtkPlatformWindow.h"
#include "backends/gtk/GtkTableView.h"
#include "base/NotificationCenter.h"
#include "base/Resources.h"

// X11 last: its macros (None, Status, Bool) clash with names in the headers above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace tw {
namespace {

// Keeps GDK's top left origin and whole units; nothing is flipped here.
Rect rectFrom(const Gdk::Rectangle& r) {
  return {static_cast<float>(r.get_x()), static_cast<float>(r.get_y()),
          static_cast<float>(r.get_width()), static_cast<float>(r.get_height())};
}

// Sees the X events GDK receives for the root window; data is the service given at registration.
// Returning continue lets GDK go on handling the event itself.
GdkFilterReturn rootFilter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type == PropertyNotify)
    static_cast<GtkWindowService*>(data)->rootPropertyChanged(event->xproperty.atom);
  return GDK_FILTER_CONTINUE;
}

GdkWindow* rootWindow() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen ? gdk_screen_get_root_window(screen) : nullptr;
}

}  // namespace

GtkWindowService::GtkWindowService(DefaultsStore& defaults, Surfaces surfaces,
                                   bool overlayHiddenWhenLocked)
    : defaults_(defaults), surfaces_(surfaces), overlayHiddenWhenLocked_(overlayHiddenWhenLocked) {
  auto display = Gdk::Display::get_default();
  auto screen = Gdk::Screen::get_default();
  if (display) {
    // Each connection is kept because its handler captures this and must be cut before the service
    // goes.
    connections_.push_back(display->signal_monitor_added().connect(
        [this](const Glib::RefPtr<Gdk::Monitor>&) { screensChanged(); }));
    connections_.push_back(display->signal_monitor_removed().connect(
        [this](const Glib::RefPtr<Gdk::Monitor>&) { screensChanged(); }));
  }
  if (screen) {
    connections_.push_back(screen->signal_size_changed().connect([this] { screensChanged(); }));
    connections_.push_back(screen->signal_monitors_changed().connect([this] { screensChanged(); }));
    // Compositing counts as a screen change because each Screen carries that flag.
    connections_.push_back(
        screen->signal_composited_changed().connect([this] { screensChanged(); }));
  }
  // The work area is a property of the root window that GTK does not announce.
  if (GdkWindow* root = rootWindow(); root && GDK_IS_X11_WINDOW(root)) {
    // Set only on an X11 root window, so the destructor can take a nonzero atom as the sign that a
    // filter was added.
    workareaAtom_ =
        gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(root), "_NET_WORKAREA");
    // Setting events replaces the whole mask, so the present one is read and added to; otherwise
    // events already selected on the root would stop coming.
    gdk_window_set_events(
        root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, rootFilter, this);
  }
}

GtkWindowService::~GtkWindowService() {
  // GDK finds the filter by function and data together, so both must match those of the
  // constructor.
  if (GdkWindow* root = rootWindow(); root && workareaAtom_)
    gdk_window_remove_filter(root, rootFilter, this);
  for (auto& connection : connections_) connection.disconnect();
  focusCheck_.disconnect();
}

std::unique_ptr<Window> GtkWindowService::makeWindow(const Rect& contentRect,
                                                     const WindowStyle& style) {
  return std::make_unique<GtkPlatformWindow>(*this, contentRect, style);
}

std::unique_ptr<ControlWindow> GtkWindowService::makeControlWindow(std::string_view layoutName) {
  return GtkControlWindow::load(Resources::folder(), std::string(layoutName));
}

// The panel is made at the first call, shared by all callers and kept until the program exits;
// callers must not delete it.
AlertPanel* GtkWindowService::alertPanel() {
  static GtkAlertPanel panel;  // no state of its own: a panel with no parent window
  return &panel;
}

std::unique_ptr<TableView> GtkWindowService::makeTableView(
    const std::vector<TableColumn>& columns) {
  return std::make_unique<GtkTableView>(columns);
}

// The primary monitor comes first and the others keep GDK's order: with A, B, C and B primary, the
// list grows as A, then B A, then B A C. Without a display it is empty.
std::vector<Screen> GtkWindowService::screens() const {
  std::vector<Screen> result;
  auto display = Gdk::Display::get_default();
  if (!display) return result;
  bool composited = isComposited();
  auto primary = display->get_primary_monitor();
  int count = display->get_n_monitors();
  for (int i = 0; i < count; ++i) {
    auto monitor = display->get_monitor(i);
    if (!monitor) continue;
    Gdk::Rectangle geometry, workarea;
    monitor->get_geometry(geometry);
    monitor->get_workarea(workarea);
    Screen screen{rectFrom(geometry), rectFrom(workarea), composited};
    if (monitor == primary)
      result.insert(result.begin(), screen);
    else
      result.push_back(screen);
  }
  return result;
}

bool GtkWindowService::isComposited() const {
  auto screen = Gdk::Screen::get_default();
  return screen && screen->is_composited();
}

// Hidden windows and those below the normal level are left as they are.
void GtkWindowService::activateIgnoringOtherApps() {
  for (auto* window : windows_)
    if (window->isVisible() && window->level() >= kNormalWindowLevel) window->present();
}

void GtkWindowService::beep() {
  if (auto display = Gdk::Display::get_default()) display->beep();
}

// Made at the first call, with the system font family read at that moment, and owned by the
// service.
const TextLayout* GtkWindowService::textLayout() const {
  if (!textLayout_) {
    std::string family;
    if (auto settings = Gtk::Settings::get_default())
      family =
          PangoTextLayout::familyOfFontName(settings->property_gtk_font_name().get_value().raw());
    textLayout_ = std::make_unique<PangoTextLayout>(family);
  }
  return textLayout_.get();
}

const ImageDecoder* GtkWindowService::imageDecoder() const {
  if (!imageDecoder_) imageDecoder_ = std::make_unique<PixbufImageDecoder>();
  return imageDecoder_.get();
}

const ImageInfo* GtkWindowService::imageInfo() const {
  if (!imageInfo_) imageInfo_ = std::make_unique<PixbufImageInfo>();
  return imageInfo_.get();
}

void GtkWindowService::windowMade(GtkPlatformWindow* window) {
  windows_.push_back(window);
}

// The window must leave the list before the deferred check runs, since that check calls every
// listed pointer.
void GtkWindowService::windowDestroyed(GtkPlatformWindow* window) {
  std::erase(windows_, window);
  windowFocusChanged();
}

void GtkWindowService::windowFocusChanged() {
  // Looked at once the focus has settled: leaving one window for another comes as a focus-out
  // followed by a focus-in.
  if (focusCheck_.connected()) return;
  // Going from window A to B, the focus-out queues this check and the focus-in finds it pending;
  // when it runs, B is active and nothing is posted. If no window is active by then, the
  // notification goes out once.
  focusCheck_ = Glib::signal_idle().connect([this] {
    bool active = std::any_of(windows_.begin(), windows_.end(),
                              [](GtkPlatformWindow* window) { return window->isActive(); });
    bool resigned = active_ && !active;
    active_ = active;
    if (resigned) NotificationCenter::Global().post(kApplicationDidResignActiveNotification, this);
    // Returning false ends the idle handler, so the next focus change can queue a new one.
    return false;
  });
}

void GtkWindowService::rootPropertyChanged(unsigned long atom) {
  if (atom == workareaAtom_) screensChanged();
}

void GtkWindowService::screensChanged() {
  NotificationCenter::Global().post(kApplicationDidChangeScreenParametersNotification, this);
}

}  // namespace tw
