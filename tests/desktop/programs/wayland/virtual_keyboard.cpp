// A keyboard for the tests through the compositor's virtual-keyboard protocol, made once and kept
// for the whole session as a real keyboard is: clients hold their wl_keyboard before a key is
// typed, so every press reaches them as a press (a keyboard made for each key, as wtype does,
// can press before a client has bound the new keyboard, which then hears the press only as a key
// already down when the focus entered, and only its release). Argument: the path of a named pipe
// it reads commands from, one a line; it answers "ok" on standard output to each once the
// compositor has taken it ("unknown" for a key it cannot find):
//   key NAME, press NAME, release NAME   a key by its XKB keysym name (Escape, F8, a)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {

zwp_virtual_keyboard_manager_v1* manager = nullptr;
wl_seat* seat = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
    manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void removed(void*, wl_registry*, uint32_t) {}

// The evdev code of the key whose first level gives that keysym, or -1.
int keyFor(xkb_keymap* keymap, const std::string& name) {
  xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
  if (wanted == XKB_KEY_NoSymbol) return -1;
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap);
       ++code) {
    const xkb_keysym_t* symbols = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols);
    for (int i = 0; i < count; ++i)
      if (symbols[i] == wanted) return static_cast<int>(code) - 8;
  }
  return -1;
}

unsigned int now() {
  using namespace std::chrono;
  return static_cast<unsigned int>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: virtual_keyboard COMMAND_PIPE\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener{global, removed};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (!manager || !seat) {
    std::fprintf(stderr, "the compositor offers no virtual keyboard\n");
    return 1;
  }
  // A US keymap named in full, so that the environment's keyboard settings do not matter.
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  if (!text) {
    std::fprintf(stderr, "no keymap\n");
    return 1;
  }
  std::size_t size = std::strlen(text) + 1;
  int fd = memfd_create("tidewell-test-keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) {
    std::fprintf(stderr, "cannot hand the keymap over\n");
    return 1;
  }
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<uint32_t>(size));
  wl_display_roundtrip(display);
  close(fd);
  std::printf("ready\n");
  std::fflush(stdout);
  std::ifstream commands(argv[1]);
  std::string line;
  while (std::getline(commands, line)) {
    std::istringstream words(line);
    std::string command, name;
    words >> command >> name;
    if (command == "quit") break;
    int key = keyFor(keymap, name);
    if (key < 0 || (command != "key" && command != "press" && command != "release")) {
      std::printf("unknown\n");
      std::fflush(stdout);
      continue;
    }
    if (command != "release") {
      zwp_virtual_keyboard_v1_key(keyboard, now(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
      wl_display_roundtrip(display);
    }
    if (command != "press") {
      zwp_virtual_keyboard_v1_key(keyboard, now(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
      wl_display_roundtrip(display);
    }
    std::printf("ok\n");
    std::fflush(stdout);
  }
  zwp_virtual_keyboard_v1_destroy(keyboard);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return 0;
}
