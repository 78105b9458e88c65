// A pointer for the tests through the compositor's virtual-pointer protocol (the compositor's own
// cursor commands do not reach clients). Arguments: the output's width and height and the path
// of a named pipe it reads commands from, one a line; it answers "ok" on standard output to each
// once the compositor has taken it:
//   move X Y        the pointer to that place on the output (its size given as the arguments)
//   press B, release B, click B   a button (272 left, 273 right)
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* manager = nullptr;
wl_seat* seat = nullptr;
unsigned int eventTime = 1;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void removed(void*, wl_registry*, uint32_t) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT COMMAND_PIPE\n");
    return 2;
  }
  unsigned width = std::stoul(argv[1]), height = std::stoul(argv[2]);
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener{global, removed};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (!manager) {
    std::fprintf(stderr, "the compositor offers no virtual pointer\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  wl_display_roundtrip(display);
  std::printf("ready\n");
  std::fflush(stdout);
  std::ifstream commands(argv[3]);
  std::string line;
  while (std::getline(commands, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "move") {
      unsigned x = 0, y = 0;
      words >> x >> y;
      zwlr_virtual_pointer_v1_motion_absolute(pointer, eventTime++, x, y, width, height);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "press" || command == "release" || command == "click") {
      unsigned button = 272;
      words >> button;
      if (command != "release") {
        zwlr_virtual_pointer_v1_button(pointer, eventTime++, button,
                                       WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
      }
      if (command != "press") {
        zwlr_virtual_pointer_v1_button(pointer, eventTime++, button,
                                       WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
      }
    } else if (command == "quit") {
      break;
    }
    wl_display_roundtrip(display);
    std::printf("ok\n");
    std::fflush(stdout);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
