// DesktopFont: the family of the desktop's interface font, as the window's text would use it.
#pragma once

#include <string>

namespace tw {

struct DesktopFont {
  // The family of GSettings' org.gnome.desktop.interface font-name when the schema is there and
  // names one, else "Sans".
  static std::string interfaceFamily();
};

}  // namespace tw
