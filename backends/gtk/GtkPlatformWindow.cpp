#include "backends/gtk/GtkPlatformWindow.h"

#include <glibmm/main.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/menu.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "backends/gtk/GtkMenuRenderer.h"
#include "backends/gtk/GtkTableView.h"
#include "backends/gtk/GtkViewHost.h"
#include "backends/gtk/GtkWindowService.h"
#include "backends/gtk/LayerShellSurface.h"
#include "ui/FrameAutosave.h"
#include "ui/InputEvent.h"
#include "ui/View.h"

// X11 last: its macros (None, Status, Bool) clash with names in the headers above.
#include <gdk/gdkx.h>

namespace tw {

// The GTK window itself: paints the background colour behind its content and, without a
// compositor, shows the opaque fallback colour where the content is transparent.
class GtkPlatformWindow::NativeWindow : public Gtk::Window {
 public:
  explicit NativeWindow(GtkPlatformWindow& owner) : owner_(owner) {
    set_app_paintable(true);
    auto screen = get_screen();
    if (auto visual = screen->get_rgba_visual(); visual && screen->is_composited()) {
      gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
      hasAlpha_ = true;
    }
  }

  bool showsTransparency() const { return hasAlpha_ && get_screen()->is_composited(); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override {
    bool transparent = showsTransparency();
    if (!transparent) {
      const Colour& fallback = owner_.fallback_;
      cairo->set_operator(Cairo::OPERATOR_SOURCE);
      cairo->set_source_rgb(fallback.red, fallback.green, fallback.blue);
      cairo->paint();
      cairo->push_group();
    }
    const Colour& background = owner_.background_;
    cairo->set_operator(Cairo::OPERATOR_SOURCE);
    cairo->set_source_rgba(background.red, background.green, background.blue,
                           owner_.opaque_ ? 1.0 : background.alpha);
    cairo->paint();
    cairo->set_operator(Cairo::OPERATOR_OVER);
    Gtk::Window::on_draw(cairo);
    if (!transparent) {
      cairo->pop_group_to_source();
      cairo->set_operator(Cairo::OPERATOR_OVER);
      cairo->paint();
    }
    return true;
  }

 private:
  GtkPlatformWindow& owner_;
  bool hasAlpha_ = false;
};

// The content of this surface with a child's content in front of it. The child's drawing may
// replace what lies under it (transparent parts of its panels): it is drawn into a group of its
// own, over its window's background colour, and that group blended over this surface's content,
// as the child's own window would have been over what lay below it.
class GtkPlatformWindow::ChildOverlay : public Gtk::Overlay {
 public:
  GtkPlatformWindow* child = nullptr;
  Gtk::Widget* childContent = nullptr;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override {
    for (Gtk::Widget* widget : get_children()) {
      if (widget != childContent || !child) {
        propagate_draw(*widget, cairo);
        continue;
      }
      int x = 0, y = 0;
      widget->translate_coordinates(*this, 0, 0, x, y);
      cairo->save();
      cairo->rectangle(x, y, widget->get_allocated_width(), widget->get_allocated_height());
      cairo->clip();
      cairo->push_group();
      const Colour& background = child->background_;
      cairo->set_operator(Cairo::OPERATOR_SOURCE);
      cairo->set_source_rgba(background.red, background.green, background.blue,
                             child->opaque_ ? 1.0 : background.alpha);
      cairo->paint();
      cairo->set_operator(Cairo::OPERATOR_OVER);
      propagate_draw(*widget, cairo);
      cairo->pop_group_to_source();
      cairo->set_operator(Cairo::OPERATOR_OVER);
      cairo->paint();
      cairo->restore();
    }
    return true;
  }
};

GtkPlatformWindow::GtkPlatformWindow(GtkWindowService& service, const Rect& contentRect,
                                     const WindowStyle& style)
    : service_(service),
      style_(style),
      native_(std::make_unique<NativeWindow>(*this)),
      host_(std::make_unique<GtkViewHost>(*this)),
      requested_(contentRect) {
  Gtk::Window& window = *native_;
  if (service_.layerShell() && !style.titled && LayerShellSurface::built()) {
    surface_ = std::make_unique<LayerShellSurface>(window);
    surface_->place(contentRect);
  }
  // Positions and sizes are those of the client area, not of the window manager's frame.
  window.set_gravity(Gdk::GRAVITY_STATIC);
  window.set_decorated(style.titled);
  window.set_deletable(style.closable);
  // GTK shrinks a window that is not resizable to its content's request; borderless windows are
  // sized by the program, so the window stays resizable for GTK and the hints fix its size.
  window.set_resizable(true);
  window.set_default_size(std::max(1, static_cast<int>(contentRect.width)),
                          std::max(1, static_cast<int>(contentRect.height)));
  window.move(static_cast<int>(contentRect.x), static_cast<int>(contentRect.y));
  window.add(*host_);
  host_->show();
  window.signal_delete_event().connect([this](GdkEventAny*) { return deleteRequested(); });
  window.signal_configure_event().connect(
      [this](GdkEventConfigure*) {
        frameMayHaveChanged();
        return false;
      },
      false);
  window.signal_realize().connect([this] {
    // GTK marks a window that is not deletable as "all functions except close", which some
    // window managers (openbox) do not read; the functions are listed one by one instead.
    if (!style_.closable && native_->get_window()) {
      auto functions = Gdk::FUNC_MOVE | Gdk::FUNC_MINIMIZE;
      if (style_.resizable) functions |= Gdk::FUNC_RESIZE | Gdk::FUNC_MAXIMIZE;
      native_->get_window()->set_functions(functions);
    }
  });
  window.signal_map_event().connect(
      [this](GdkEventAny*) {
        mapped();
        return false;
      },
      false);
  window.signal_key_press_event().connect(
      [this](GdkEventKey* event) { return keyEvent(true, event->keyval, event->time); }, false);
  window.signal_key_release_event().connect(
      [this](GdkEventKey* event) { return keyEvent(false, event->keyval, event->time); }, false);
  auto focusChanged = [this](GdkEventFocus* event) {
    if (!event->in) keysDown_.clear();  // their releases go elsewhere now
    service_.windowFocusChanged();
    return false;
  };
  window.signal_focus_in_event().connect(focusChanged, false);
  window.signal_focus_out_event().connect(focusChanged, false);
  // The right button is the window's before its view or table sees it.
  rightClick_ = Gtk::GestureMultiPress::create(window);
  rightClick_->set_button(GDK_BUTTON_SECONDARY);
  rightClick_->set_propagation_phase(Gtk::PHASE_CAPTURE);
  rightClick_->signal_pressed().connect([this](int, double, double) {
    if (!contextMenu_) return;
    rightClick_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    popUpContextMenu();
  });
  if (!style.resizable && style.titled) setMinSize({contentRect.width, contentRect.height});
  service_.windowMade(this);
}

GtkPlatformWindow::~GtkPlatformWindow() {
  if (takenInto_) takenInto_->giveBackChild();
  if (takenIn_) giveBackChild();
  if (popup_) {
    // A choice in the menu may be what closes this window: the menu goes once its call-backs
    // have returned.
    popup_->detach();
    Glib::signal_idle().connect_once([popup = popup_.release()] { delete popup; });
  }
  if (saveTimer_.connected()) saveFrameNow();
  saveTimer_.disconnect();
  service_.windowDestroyed(this);
  if (table_) native_->remove();
  host_->setView(nullptr);
}

Rect GtkPlatformWindow::frame() const {
  if (surface_) return requested_;  // placed where its margins put it
  auto gdkWindow = native_->get_window();
  if (!native_->get_mapped() || !gdkWindow) return requested_;
  int x = 0, y = 0, width = 0, height = 0;
  native_->get_size(width, height);
  if (!onX11())
    // A Wayland toplevel does not learn its place: the one it was given stands.
    return {requested_.x, requested_.y, static_cast<float>(width), static_cast<float>(height)};
  gdkWindow->get_origin(x, y);
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
          static_cast<float>(height)};
}

void GtkPlatformWindow::setFrame(const Rect& frame, bool display) {
  requested_ = frame;
  int width = std::max(1, static_cast<int>(frame.width));
  int height = std::max(1, static_cast<int>(frame.height));
  if (surface_) {
    surface_->place(frame);
    native_->set_size_request(width, height);
  } else {
    native_->move(static_cast<int>(frame.x), static_cast<int>(frame.y));
  }
  native_->resize(width, height);
  if (!native_->get_mapped()) native_->set_default_size(width, height);
  if (display) native_->queue_draw();
  frameMayHaveChanged();
}

void GtkPlatformWindow::setTitle(const std::string& title) {
  native_->set_title(title);
}

std::string GtkPlatformWindow::title() const {
  return native_->get_title();
}

void GtkPlatformWindow::setMinSize(Size size) {
  minSize_ = size;
  Gdk::Geometry hints{};
  hints.min_width = static_cast<int>(size.width);
  hints.min_height = static_cast<int>(size.height);
  Gdk::WindowHints mask = Gdk::HINT_MIN_SIZE;
  if (!style_.resizable && style_.titled) {
    hints.max_width = hints.min_width;
    hints.max_height = hints.min_height;
    mask |= Gdk::HINT_MAX_SIZE;
  }
  native_->set_geometry_hints(*native_, hints, mask);
}

void GtkPlatformWindow::setBackgroundColour(const Colour& colour) {
  background_ = colour;
  native_->queue_draw();
}

void GtkPlatformWindow::setOpaqueFallbackColour(const Colour& colour) {
  fallback_ = colour;
  native_->queue_draw();
}

void GtkPlatformWindow::setAlphaValue(double alpha) {
  native_->set_opacity(std::clamp(alpha, 0.0, 1.0));
}

void GtkPlatformWindow::setLevel(int level) {
  if (level == level_) return;
  level_ = level;
  applyLevel();
}

void GtkPlatformWindow::applyLevel() {
  Gtk::Window& window = *native_;
  bool desktop = level_ < kNormalWindowLevel;
  bool above = level_ > kNormalWindowLevel;
  if (surface_) {
    // The bottom layer, not the background one: sway draws the background layer under the
    // wallpaper.
    using Layer = LayerShellSurface::Layer;
    surface_->setLayer(desktop                              ? Layer::Bottom
                       : !above                             ? Layer::Top
                       : service_.overlayHiddenWhenLocked() ? Layer::Overlay
                                                            : Layer::Top);
    applyKeyboard();
    return;
  }
  Gdk::WindowTypeHint hint = desktop ? Gdk::WINDOW_TYPE_HINT_DESKTOP : Gdk::WINDOW_TYPE_HINT_NORMAL;
  if (window.get_type_hint() != hint) {
    // The window manager reads the type when the window is mapped.
    bool wasMapped = window.get_mapped();
    if (wasMapped) window.hide();
    window.set_type_hint(hint);
    if (wasMapped) window.show();
  }
  window.set_keep_below(desktop);
  window.set_keep_above(above);
  // Put at a higher level, the window comes to the front of that level.
  if (above) raiseAboveOthers();
  applyStaysInPlace();
}

void GtkPlatformWindow::setIgnoresMouseEvents(bool ignores) {
  ignoresMouse_ = ignores;
  if (ignores) {
    auto empty = Cairo::Region::create();
    native_->input_shape_combine_region(empty);
  } else {
    gtk_widget_input_shape_combine_region(GTK_WIDGET(native_->gobj()), nullptr);
  }
  native_->set_accept_focus(!ignores);
  if (surface_) applyKeyboard();
  shapeFrames();
}

void GtkPlatformWindow::applyKeyboard() {
  using Keyboard = LayerShellSurface::Keyboard;
  if (ignoresMouse_ || level_ < kNormalWindowLevel)
    surface_->setKeyboard(Keyboard::Off);
  else if (level_ > kNormalWindowLevel)
    surface_->setKeyboard(Keyboard::Exclusive);  // Escape must reach the full-screen view
  else
    surface_->setKeyboard(Keyboard::OnDemand);
}

bool GtkPlatformWindow::onX11() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(native_->gobj()));
  return display && GDK_IS_X11_DISPLAY(display);
}

void GtkPlatformWindow::shapeFrames() {
  // A click that the window's empty input shape lets through lands on its parent, the window
  // manager's frame, unless the frame lets it through too; not every window manager passes the
  // shape on, so the window does it for the windows between itself and the root.
  auto gdkWindow = native_->get_window();
  if (!gdkWindow || !native_->get_mapped() || !GDK_IS_X11_WINDOW(gdkWindow->gobj())) return;
  if (!ignoresMouse_ && !shapedFrames_) return;
  GdkDisplay* display = gdk_window_get_display(gdkWindow->gobj());
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  ::Window current = GDK_WINDOW_XID(gdkWindow->gobj());
  gdk_x11_display_error_trap_push(display);
  for (int depth = 0; depth < 8; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(xdisplay, current, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    if (GdkWindow* frame = gdk_x11_window_foreign_new_for_display(display, parent)) {
      cairo_region_t* empty = cairo_region_create();
      gdk_window_input_shape_combine_region(frame, ignoresMouse_ ? empty : nullptr, 0, 0);
      cairo_region_destroy(empty);
      g_object_unref(frame);
    }
    current = parent;
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  shapedFrames_ = ignoresMouse_;
}

void GtkPlatformWindow::setStaysInPlace(bool staysInPlace) {
  staysInPlace_ = staysInPlace;
  applyStaysInPlace();
}

void GtkPlatformWindow::applyStaysInPlace() {
  bool fixed = staysInPlace_ || level_ < kNormalWindowLevel;
  Gtk::Window& window = *native_;
  if (fixed)
    window.stick();
  else
    window.unstick();
  window.set_skip_taskbar_hint(fixed);
  window.set_skip_pager_hint(fixed);
}

void GtkPlatformWindow::setContentView(View* view) {
  if (view && table_) setContentTable(nullptr);
  host_->setView(view);
}

View* GtkPlatformWindow::contentView() const {
  return host_->view();
}

void GtkPlatformWindow::setContentTable(TableView* table) {
  auto* gtkTable = dynamic_cast<GtkTableView*>(table);
  if (table && !gtkTable) return;  // a table of another window service cannot show here
  if (gtkTable == table_) return;
  native_->remove();
  table_ = gtkTable;
  if (gtkTable) {
    host_->setView(nullptr);
    native_->add(gtkTable->widget());
    gtkTable->widget().show_all();
  } else {
    native_->add(*host_);
  }
}

void GtkPlatformWindow::setFrameAutosaveName(const std::string& name) {
  autosaveName_ = name;
  if (!setFrameUsingName(name, false)) frameMayHaveChanged();
}

bool GtkPlatformWindow::setFrameUsingName(const std::string& name, bool force) {
  auto saved = FrameAutosave(service_.defaults()).savedFrame(name);
  if (!saved) return false;
  auto usable = FrameAutosave::usableFrame(*saved, service_.screens(), minSize_);
  if (!usable) return false;
  Rect frame = *usable;
  if (!force && !style_.resizable) {
    frame.width = requested_.width;
    frame.height = requested_.height;
  }
  setFrame(frame, true);
  return true;
}

void GtkPlatformWindow::frameMayHaveChanged() {
  if (autosaveName_.empty()) return;
  // Moving or resizing sends a stream of changes; the last one is saved a moment later.
  saveTimer_.disconnect();
  saveTimer_ = Glib::signal_timeout().connect(
      [this] {
        saveFrameNow();
        return false;
      },
      250);
}

void GtkPlatformWindow::saveFrameNow() {
  saveTimer_.disconnect();
  if (autosaveName_.empty() || !native_->get_mapped()) return;
  FrameAutosave(service_.defaults()).saveFrame(autosaveName_, frame());
}

void GtkPlatformWindow::makeKeyAndOrderFront() {
  closed_ = false;
  lowerOnMap_ = false;
  native_->set_focus_on_map(true);
  native_->show();
  present();
}

void GtkPlatformWindow::present() {
  if (!native_->get_realized()) gtk_widget_realize(GTK_WIDGET(native_->gobj()));
  auto gdkWindow = native_->get_window();
  guint32 time = GDK_CURRENT_TIME;
  if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow->gobj()))
    time = gdk_x11_get_server_time(gdkWindow->gobj());
  native_->present(time);
}

void GtkPlatformWindow::orderBack() {
  closed_ = false;
  if (native_->get_mapped()) {
    native_->get_window()->lower();
    return;
  }
  lowerOnMap_ = true;
  native_->set_focus_on_map(false);
  native_->show();
}

void GtkPlatformWindow::mapped() {
  if (lowerOnMap_ && native_->get_window()) native_->get_window()->lower();
  lowerOnMap_ = false;
  shapeFrames();
  frameMayHaveChanged();
}

bool GtkPlatformWindow::isVisible() const {
  return native_->get_visible();
}

void GtkPlatformWindow::display() {
  native_->queue_draw();
  if (auto* view = contentView()) view->setNeedsDisplay();
}

void GtkPlatformWindow::close() {
  if (closed_) return;
  closed_ = true;
  if (saveTimer_.connected()) saveFrameNow();
  native_->hide();
  if (delegate_) delegate_->windowWillClose(*this);  // last: nothing here runs after it
}

void GtkPlatformWindow::setParentWindow(Window* parent) {
  auto* gtkParent = dynamic_cast<GtkPlatformWindow*>(parent);
  if (gtkParent && gtkParent->surface_) {
    parent_ = gtkParent;
    gtkParent->takeInChild(*this);
    return;
  }
  if (takenInto_) takenInto_->giveBackChild();
  parent_ = gtkParent;
  // A transient window: window managers keep it in front of its parent, also where the parent
  // sits in a layer of its own (openbox's full-screen layer for a borderless window that covers
  // the monitor).
  if (gtkParent) {
    native_->set_transient_for(*gtkParent->native_);
    raiseAboveOthers();
  } else {
    native_->unset_transient_for();
  }
}

void GtkPlatformWindow::raiseAboveOthers() {
  auto gdkWindow = native_->get_window();
  if (!native_->get_mapped() || !gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow->gobj())) return;
  // Window managers refuse a program's own raise of a window that has not the focus (openbox);
  // they grant it to a pager, as which the window asks (_NET_RESTACK_WINDOW, source 2).
  GdkDisplay* display = gdk_window_get_display(gdkWindow->gobj());
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(gdkWindow->gobj());
  event.xclient.message_type =
      gdk_x11_get_xatom_by_name_for_display(display, "_NET_RESTACK_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // a pager
  event.xclient.data.l[1] = 0;  // no sibling
  event.xclient.data.l[2] = Above;
  XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  gdkWindow->raise();  // for a window manager without it
}

bool GtkPlatformWindow::isActive() const {
  return native_->is_active();
}

bool GtkPlatformWindow::keyEvent(bool pressed, unsigned int keyval, unsigned int time) {
  KeyEvent event;
  event.type = pressed ? KeyEventType::KeyDown : KeyEventType::KeyUp;
  event.keySymbol = keyval;
  event.time = time / 1000.0;
  if (pressed)
    event.isRepeat = !keysDown_.insert(keyval).second;
  else
    keysDown_.erase(keyval);
  if (pressed && service_.handleApplicationKey(event)) return true;
  View* view = contentView();
  if (view && (pressed ? view->keyDown(event) : view->keyUp(event))) return true;
  // A child drawn inside this surface has no keyboard of its own.
  if (takenIn_)
    if (View* child = takenIn_->contentView())
      return pressed ? child->keyDown(event) : child->keyUp(event);
  return false;
}

void GtkPlatformWindow::takeInChild(GtkPlatformWindow& child) {
  if (takenIn_ == &child) return;
  if (takenIn_) giveBackChild();
  if (child.takenInto_) child.takenInto_->giveBackChild();
  Gtk::Widget* content = child.native_->get_child();
  if (!content) return;
  if (!overlay_) {
    overlay_ = std::make_unique<ChildOverlay>();
    if (Gtk::Widget* own = native_->get_child()) {
      native_->remove();
      overlay_->add(*own);
    }
    native_->add(*overlay_);
    overlay_->show();
  }
  // At the child's place on this surface, kept inside it.
  Rect mine = frame(), theirs = child.frame();
  int width = std::max(1, static_cast<int>(theirs.width));
  int height = std::max(1, static_cast<int>(theirs.height));
  int x = std::clamp(static_cast<int>(theirs.x - mine.x), 0,
                     std::max(0, static_cast<int>(mine.width) - width));
  int y = std::clamp(static_cast<int>(theirs.y - mine.y), 0,
                     std::max(0, static_cast<int>(mine.height) - height));
  child.native_->remove();
  content->set_halign(Gtk::ALIGN_START);
  content->set_valign(Gtk::ALIGN_START);
  content->set_margin_start(x);
  content->set_margin_top(y);
  content->set_size_request(width, height);
  overlay_->add_overlay(*content);
  content->show();
  overlay_->child = &child;
  overlay_->childContent = content;
  takenIn_ = &child;
  takenContent_ = content;
  child.takenInto_ = this;
  child.native_->hide();
  native_->queue_draw();
}

void GtkPlatformWindow::giveBackChild() {
  GtkPlatformWindow* child = takenIn_;
  Gtk::Widget* content = takenContent_;
  if (!child || !content) return;
  takenIn_ = nullptr;
  takenContent_ = nullptr;
  child->takenInto_ = nullptr;
  overlay_->child = nullptr;
  overlay_->childContent = nullptr;
  gtk_container_remove(GTK_CONTAINER(overlay_->gobj()), content->gobj());
  content->set_halign(Gtk::ALIGN_FILL);
  content->set_valign(Gtk::ALIGN_FILL);
  content->set_margin_start(0);
  content->set_margin_top(0);
  content->set_size_request(-1, -1);
  child->native_->add(*content);
  if (!child->closed_) child->native_->show();
  native_->queue_draw();
}

void GtkPlatformWindow::popUpContextMenu() {
  if (popup_) {
    popup_->detach();
    Glib::signal_idle().connect_once([popup = popup_.release()] { delete popup; });
  }
  // Made afresh each time, so that it shows the items as they are now.
  popup_ = std::make_unique<GtkMenuRenderer>(*contextMenu_, false);
  Gtk::Menu& menu = popup_->gtkMenu();
  menu.attach_to_widget(*native_);
  GdkEvent* trigger = gtk_get_current_event();
  gtk_menu_popup_at_pointer(menu.gobj(), trigger);
  if (trigger) gdk_event_free(trigger);
}

bool GtkPlatformWindow::deleteRequested() {
  // A window without a close button cannot be closed by the user; its delegate hears of the
  // request all the same.
  if (delegate_) delegate_->windowCloseRequested(*this);
  if (style_.closable) close();
  return true;
}

}  // namespace tw
