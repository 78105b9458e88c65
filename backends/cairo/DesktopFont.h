// DesktopFont: the family of the desktop's interface font, as the window's text would use it.
#pragma once

#include <string>

namespace tw {

struct DesktopFont {
  // The family of GSettings' org.gnome.desktop.interface font-name when the schema is there and
  // names one, else "Sans".
  static std::string interfaceFamily();
  // The family texts in family are drawn with: family itself when a font of it is installed
  // (matched without regard to case), else the family the font system puts in its place.
  static std::string drawnFamily(const std::string& family);
};

}  // namespace tw
