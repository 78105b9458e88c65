// A native Wayland client for the tests: a window of one colour (a floating toplevel), or with
// --background a layer-shell surface on the background layer over the whole output, standing in
// for the desktop's wallpaper. It prints "ready" once drawn, and "click X Y BUTTON" for every
// button press, on standard output.
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

double red = 0, green = 0, blue = 0;
bool announced = false;

gboolean draw(GtkWidget*, cairo_t* cairo, gpointer) {
  cairo_set_source_rgb(cairo, red, green, blue);
  cairo_paint(cairo);
  if (!announced) {
    announced = true;
    std::printf("ready\n");
    std::fflush(stdout);
  }
  return TRUE;
}

gboolean pressed(GtkWidget*, GdkEventButton* event, gpointer) {
  std::printf("click %d %d %u\n", static_cast<int>(event->x_root), static_cast<int>(event->y_root),
              event->button);
  std::fflush(stdout);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  bool background = argc > 1 && std::strcmp(argv[1], "--background") == 0;
  const char* colour = argc > 2 ? argv[2] : "#808080";
  unsigned value = static_cast<unsigned>(std::strtoul(colour + (colour[0] == '#'), nullptr, 16));
  red = ((value >> 16) & 0xff) / 255.0;
  green = ((value >> 8) & 0xff) / 255.0;
  blue = (value & 0xff) / 255.0;
  g_set_prgname("tidewell-test-window");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "another program");
  if (background) {
    gtk_layer_init_for_window(GTK_WINDOW(window));
    gtk_layer_set_layer(GTK_WINDOW(window), GTK_LAYER_SHELL_LAYER_BACKGROUND);
    for (auto edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                      GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM})
      gtk_layer_set_anchor(GTK_WINDOW(window), edge, TRUE);
    gtk_layer_set_exclusive_zone(GTK_WINDOW(window), -1);
  } else {
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  }
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(window, "draw", G_CALLBACK(draw), nullptr);
  g_signal_connect(window, "button-press-event", G_CALLBACK(pressed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
