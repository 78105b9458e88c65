/*
 * Keeps one function key grabbed on the X11 root window and reports its presses and releases to
 * the base class. registerFunctionKey notes the wanted key and grabWanted takes it; its events
 * then come through a GDK filter to handleEvent, and keymap changes come to keymapChanged. wanted_
 * outlives a failed grab so that a later keymap can satisfy it, while number_ is set only when the
 * grab succeeded.
 */
#include "backends/gtk/X11HotKeyService.h"

#include <gdk/gdk.h>

#include <initializer_list>

// X11 last: its macros (None, Status, Bool) clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace tw {
namespace {

GdkFilterReturn rootKeyFilter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  return static_cast<X11HotKeyService*>(data)->handleEvent(xevent) ? GDK_FILTER_REMOVE
                                                                   : GDK_FILTER_CONTINUE;
}

GdkWindow* x11RootWindow() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_screen_get_root_window(gdk_display_get_default_screen(display));
}

}  // namespace

X11HotKeyService::X11HotKeyService() {
  GdkWindow* root = x11RootWindow();
  if (!root) return;
  display_ = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(root));
  root_ = GDK_WINDOW_XID(root);
  Bool supported = False;
  // The answer is not needed: handleEvent copes with both kinds of auto-repeat.
  XkbSetDetectableAutoRepeat(display_, True, &supported);
  gdk_window_add_filter(root, rootKeyFilter, this);
  filtering_ = true;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(root));
  keymapHandler_ = g_signal_connect_swapped(
      keymap, "keys-changed",
      G_CALLBACK(+[](X11HotKeyService* service) { service->keymapChanged(); }), this);
}

// The signal handler and the filter both carry this object's pointer, so they must be gone before
// it is. The root window is looked up afresh, and both steps are skipped if the X11 display is no
// longer there.
X11HotKeyService::~X11HotKeyService() {
  unregister();
  if (keymapHandler_)
    if (GdkWindow* root = x11RootWindow())
      g_signal_handler_disconnect(gdk_keymap_get_for_display(gdk_window_get_display(root)),
                                  keymapHandler_);
  if (filtering_)
    if (GdkWindow* root = x11RootWindow()) gdk_window_remove_filter(root, rootKeyFilter, this);
}

// Num Lock has no fixed modifier bit, so it is searched for in the modifier map: eight rows of
// max_keypermod key codes, the row number being the bit. Found in row 4, it gives 1 << 4, which is
// Mod2Mask, also the fallback.
unsigned int X11HotKeyService::numLockMask() const {
  unsigned int mask = 0;
  KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display_);
  if (!map) return Mod2Mask;
  // Unused entries of the map are 0, so a keymap without Num Lock (key code 0) must not be
  // searched for.
  for (int modifier = 0; modifier < 8 && numLock; ++modifier)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask = 1u << modifier;
  XFreeModifiermap(map);
  return mask ? mask : Mod2Mask;
}

void X11HotKeyService::grab(unsigned int modifiers) {
  XGrabKey(display_, static_cast<int>(keycode_), modifiers, root_, False, GrabModeAsync,
           GrabModeAsync);
}

bool X11HotKeyService::registerFunctionKey(int number) {
  // The earlier key is released first, so a refused request leaves no key registered.
  unregister();
  if (!display_) {
    setRefusal(Refusal::Unavailable);
    return false;
  }
  if (number < 1 || number > 13) {
    setRefusal(Refusal::NotInKeymap);
    return false;
  }
  wanted_ = number;
  return grabWanted();
}

bool X11HotKeyService::grabWanted() {
  // The function keysyms are consecutive: 13 gives XK_F1 + 12, which is F13.
  KeyCode keycode = XKeysymToKeycode(display_, XK_F1 + static_cast<KeySym>(wanted_ - 1));
  if (!keycode) {
    setRefusal(Refusal::NotInKeymap);  // no key of the keymap gives it now
    return false;
  }
  keycode_ = keycode;
  unsigned int numLock = numLockMask();
  GdkDisplay* display = gdk_x11_lookup_xdisplay(display_);
  gdk_x11_display_error_trap_push(display);
  // A grab matches its modifiers exactly, so each lock state needs its own. With Num Lock at 16
  // and Caps Lock at 2, the masks are 0, 16, 2 and 18.
  for (unsigned int modifiers : {0u, numLock, static_cast<unsigned int>(LockMask),
                                 numLock | static_cast<unsigned int>(LockMask)})
    grab(modifiers);
  // X errors arrive asynchronously; the sync brings in a refusal while the trap is still set.
  XSync(display_, False);
  if (gdk_x11_display_error_trap_pop(display) != 0) {
    // Another program holds the key with one of the combinations: take none of them.
    ungrabAll();
    // Cleared only now, because ungrabAll does nothing when the key code is 0.
    keycode_ = 0;
    setRefusal(Refusal::TakenByAnother);
    return false;
  }
  number_ = wanted_;
  setRefusal(Refusal::Accepted);
  return true;
}

void X11HotKeyService::keymapChanged() {
  if (!display_ || !wanted_) return;
  KeyCode now = XKeysymToKeycode(display_, XK_F1 + static_cast<KeySym>(wanted_ - 1));
  if (number_ && now == keycode_) return;  // the grab still holds the right key
  bool had = number_ != 0;
  // The old grab is tied to the old key code, so it must be released before grabWanted overwrites
  // that code.
  if (had) {
    ungrabAll();
    number_ = 0;
    keycode_ = 0;
    forgetKeyState();
  }
  bool has = grabWanted();
  // A key that merely moved to another key code is not reported; a lost key is reported as 0, a
  // regained one by its number.
  if (has != had) registrationChanged(has ? wanted_ : 0);
}

void X11HotKeyService::ungrabAll() {
  if (!display_ || !keycode_) return;
  GdkDisplay* display = gdk_x11_lookup_xdisplay(display_);
  gdk_x11_display_error_trap_push(display);
  XUngrabKey(display_, static_cast<int>(keycode_), AnyModifier, root_);
  XSync(display_, False);
  gdk_x11_display_error_trap_pop_ignored(display);
}

void X11HotKeyService::unregister() {
  if (number_) ungrabAll();
  number_ = 0;
  wanted_ = 0;
  keycode_ = 0;
  forgetKeyState();
}

bool X11HotKeyService::handleEvent(void* xevent) {
  auto* event = static_cast<XEvent*>(xevent);
  if (!number_ || (event->type != KeyPress && event->type != KeyRelease)) return false;
  if (event->xkey.keycode != keycode_) return false;
  if (event->type == KeyPress) {
    keyPressed();  // a repeated press of the held key is dropped there
    return true;
  }
  // Without detectable auto-repeat the server sends a release and a press of the same time for
  // every repeat: such a release is not the key coming up.
  if (XEventsQueued(display_, QueuedAfterReading) > 0) {
    // XPeekEvent would block on an empty queue, hence the count above. It leaves the press in the
    // queue, to be handled in its turn as a repeat.
    XEvent next;
    XPeekEvent(display_, &next);
    if (next.type == KeyPress && next.xkey.keycode == keycode_ &&
        next.xkey.time == event->xkey.time)
      return true;
  }
  keyReleased();
  return true;
}

}  // namespace tw
