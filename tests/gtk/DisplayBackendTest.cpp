// The backend chosen at start from the session: natively on Wayland where the layer shell is
// offered, else through XWayland, natively with a notice without XWayland, and the variable that
// forces one.
#include <gtest/gtest.h>

#include "backends/gtk/DisplayBackend.h"

namespace tw::test {
namespace {

TEST(DisplayBackendTest, ChoosesByTheSessionAndWhatTheCompositorOffers) {
  using Kind = DisplayBackend::Kind;
  WaylandProtocols none, bare, layered;
  bare.connected = layered.connected = true;
  layered.layerShell = true;
  struct Case {
    const char* forced;  // nullptr: unset
    bool wayland, x11;
    WaylandProtocols offered;
    Kind kind;
    const char* notice;  // words the notice holds ("" for none)
  };
  const Case cases[] = {
      {nullptr, false, true, none, Kind::X11, ""},                    // an X11 session
      {nullptr, true, true, layered, Kind::Wayland, ""},              // sway, KDE Plasma
      {nullptr, true, true, bare, Kind::X11, ""},                     // GNOME: XWayland as today
      {nullptr, true, false, bare, Kind::Wayland, "no layer shell"},  // no XWayland
      {nullptr, true, true, none, Kind::X11, ""},                     // a compositor that is gone
      {"x11", true, true, layered, Kind::X11, ""},
      {"wayland", true, true, bare, Kind::Wayland, "no layer shell"},
      {"wayland", true, true, layered, Kind::Wayland, ""},
      {"quartz", true, true, layered, Kind::Wayland, "neither x11 nor wayland"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> forced;
    if (c.forced) forced = c.forced;
    DisplayBackend chosen = DisplayBackend::choose(forced, c.wayland, c.x11, c.offered);
    SCOPED_TRACE(std::string(c.forced ? c.forced : "-") + " wayland " + std::to_string(c.wayland) +
                 " x11 " + std::to_string(c.x11));
    EXPECT_EQ(chosen.kind, c.kind);
    if (*c.notice)
      EXPECT_NE(chosen.notice.find(c.notice), std::string::npos) << chosen.notice;
    else
      EXPECT_EQ(chosen.notice, "");
  }
}

}  // namespace
}  // namespace tw::test
