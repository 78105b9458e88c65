// X11HotKeyService: the global hot key as a key grab on the X11 root window.
#pragma once

#include "services/HotKeyService.h"

typedef struct _XDisplay Display;

namespace tw {

// Grabs the function key on the root window without modifiers, and also with Num Lock, Caps Lock
// and both, so that neither lock keeps the key from working. Auto-repeat is made detectable
// (XKB), so that a held key sends presses and one release; a release that the server still
// pairs with a repeated press is recognised as well. A key another program grabbed already is
// refused (the X server answers BadAccess). A key the current keymap lacks (the last keyboard
// used was a reduced virtual one) is refused as not in the keymap; whenever the keymap changes the
// wanted key is grabbed again at the key code that gives it now. Made once GTK has opened its X11
// display; without an X11 display nothing can be registered.
class X11HotKeyService : public HotKeyService {
 public:
  X11HotKeyService();
  ~X11HotKeyService() override;
  X11HotKeyService(const X11HotKeyService&) = delete;
  X11HotKeyService& operator=(const X11HotKeyService&) = delete;

  bool registerFunctionKey(int number) override;
  void unregister() override;
  int registeredKey() const override { return number_; }

  // The root window's key events reach here (internal); answers whether it took the event.
  bool handleEvent(void* xevent);
  // The keyboard's keymap changed (internal).
  void keymapChanged();

 private:
  // Grabs the wanted key at the key code the keymap gives it now; false with the refusal set.
  bool grabWanted();
  void grab(unsigned int modifiers);
  void ungrabAll();
  unsigned int numLockMask() const;

  Display* display_ = nullptr;
  unsigned long root_ = 0;
  bool filtering_ = false;
  int number_ = 0;  // the key grabbed now
  int wanted_ = 0;  // the key asked for, grabbed or not
  unsigned int keycode_ = 0;
  unsigned long keymapHandler_ = 0;
};

}  // namespace tw
