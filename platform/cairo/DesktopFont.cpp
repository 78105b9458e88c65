/*
 * Reads the desktop's interface font from GSettings and reduces it to its family name, answering
 * "Sans" when the schema, the key or the family is absent.
 */
#include "platform/cairo/DesktopFont.h"

#include <gio/gio.h>
#include <pango/pango.h>

namespace tw {

std::string DesktopFont::familyOfFontName(const std::string& fontName) {
  PangoFontDescription* font = pango_font_description_from_string(fontName.c_str());
  // The string belongs to the description, so it is copied before the free; "Cantarell 11" gives
  // "Cantarell".
  const char* family = pango_font_description_get_family(font);
  std::string answer = family ? family : "";
  pango_font_description_free(font);
  return answer;
}

std::string DesktopFont::interfaceFamily() {
  static constexpr const char* kSchema = "org.gnome.desktop.interface";
  std::string family;
  // GSettings aborts on a schema it does not know: look it up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  if (schema) {
    // Reading a key the schema lacks would abort the program as well.
    if (g_settings_schema_has_key(schema, "font-name")) {
      GSettings* settings = g_settings_new(kSchema);
      gchar* name = g_settings_get_string(settings, "font-name");
      if (name) family = familyOfFontName(name);
      g_free(name);
      g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
  }
  return family.empty() ? "Sans" : family;
}

}  // namespace tw
