/*
 * Finds the font family the desktop sets for its interface, and the family that text in a given
 * name is really drawn with. The first is read from GSettings, the second asked of Pango's default
 * Cairo font map. Neither reports failure: one falls back to "Sans", the other to the name it was
 * given.
 */
#include "backends/cairo/DesktopFont.h"

#include <gio/gio.h>
#include <pango/pangocairo.h>

#include <strings.h>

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
    // Reading a key that the schema lacks aborts as well, so the key is checked before the
    // settings are opened.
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

std::string DesktopFont::drawnFamily(const std::string& family) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  std::string drawn;
  for (int i = 0; i < count && drawn.empty(); ++i) {
    const char* name = pango_font_family_get_name(families[i]);
    // Copies the font map's own spelling, so a request in other letter case returns the installed
    // name.
    if (name && strcasecmp(name, family.c_str()) == 0) drawn = name;
  }
  g_free(families);
  if (!drawn.empty()) return drawn;

  // Not installed under that name (or a generic name such as "Sans"): the font it resolves to.
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* wanted = pango_font_description_from_string("");
  pango_font_description_set_family(wanted, family.c_str());
  // Only the family is read back from the loaded font; the size just completes the description.
  pango_font_description_set_absolute_size(wanted, 12 * PANGO_SCALE);
  if (PangoFont* font = pango_font_map_load_font(map, context, wanted)) {
    PangoFontDescription* got = pango_font_describe(font);
    if (const char* name = pango_font_description_get_family(got)) drawn = name;
    pango_font_description_free(got);
    g_object_unref(font);
  }
  pango_font_description_free(wanted);
  g_object_unref(context);
  // With no font loaded, or one that names no family, the caller's name comes back unchanged.
  return drawn.empty() ? family : drawn;
}

}  // namespace tw
