// PortalGlobalShortcuts: the hot key through the desktop's global shortcuts portal.
#pragma once

#include <memory>
#include <string>

#include "services/HotKeyService.h"

namespace tw {

// org.freedesktop.portal.GlobalShortcuts on the session bus: a session (CreateSession) with one
// shortcut, "full-screen-view", bound with the chosen function key as its preferred trigger
// (BindShortcuts); Activated is the press and Deactivated the release, so that holding the key
// works as with a key grab. The desktop decides the trigger in the end (the user may be asked):
// the one it gives, in its own words, is triggerDescription(), and a function key it names
// (ShortcutsChanged too) becomes the registered key. The portal answers later: a registration is
// taken at once and given up (the changed handler hears 0, with a line in the log) when the
// portal refuses it.
class PortalGlobalShortcuts : public HotKeyService {
 public:
  static constexpr const char* kShortcutId = "full-screen-view";

  // Whether the session's portal offers global shortcuts (asked on the bus, waiting at most a
  // second).
  static bool available();

  PortalGlobalShortcuts();
  ~PortalGlobalShortcuts() override;
  PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
  PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;

  bool registerFunctionKey(int number) override;
  void unregister() override;
  int registeredKey() const override;
  // The trigger the desktop bound, as it describes it ("F8"); "" before it has answered.
  std::string triggerDescription() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tw
