#include "backends/cairo/DesktopFont.h"

#include <gio/gio.h>

#include "backends/cairo/PangoTextLayout.h"

namespace tw {

std::string DesktopFont::interfaceFamily() {
  static constexpr const char* kSchema = "org.gnome.desktop.interface";
  std::string family;
  // GSettings aborts on a schema it does not know: look it up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  if (schema) {
    if (g_settings_schema_has_key(schema, "font-name")) {
      GSettings* settings = g_settings_new(kSchema);
      gchar* name = g_settings_get_string(settings, "font-name");
      if (name) family = PangoTextLayout::familyOfFontName(name);
      g_free(name);
      g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
  }
  return family.empty() ? "Sans" : family;
}

}  // namespace tw
