/*
 * Starts other programs, either the desktop's default for an address or content type or a given
 * command line. Success means only that the launch worked; nothing waits for the program or reads
 * its exit status. Failures of GIO or GLib are logged.
 */
#include "backends/glib/GioLauncher.h"

#include <gio/gio.h>

#include "base/Log.h"

namespace tw {

bool GioLauncher::openURL(const std::string& address) {
  GError* error = nullptr;
  bool launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  if (!launched) {
    NSLog("Cannot open " + address + ": " + (error ? error->message : "no program for it") + ".");
    if (error) g_error_free(error);
  }
  return launched;
}

bool GioLauncher::openDefaultApplication(std::string_view contentType) {
  std::string type(contentType);
  // FALSE accepts programs that cannot take URIs, which suffices because the program is launched
  // without files.
  GAppInfo* info = g_app_info_get_default_for_type(type.c_str(), FALSE);
  if (!info) {
    NSLog("No program is set to open " + type + ".");
    return false;
  }
  GError* error = nullptr;
  bool launched = g_app_info_launch(info, nullptr, nullptr, &error);
  if (!launched) {
    NSLog("Cannot start the program for " + type + ": " + (error ? error->message : "") + ".");
    if (error) g_error_free(error);
  }
  g_object_unref(info);
  return launched;
}

bool GioLauncher::run(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> words;
  // The pointers borrow from argv, which outlives the call. No shell splits the words: {"ls", "a
  // b"} passes "a b" as one argument.
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  // GLib finds the end of the list by this null.
  words.push_back(nullptr);
  GError* error = nullptr;
  bool started = g_spawn_async(nullptr, words.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                               nullptr, nullptr, &error);
  if (!started) {
    NSLog("Cannot start " + argv.front() + ": " + (error ? error->message : "") + ".");
    if (error) g_error_free(error);
  }
  return started;
}

}  // namespace tw
