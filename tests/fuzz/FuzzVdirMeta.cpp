// Fuzz target: a vdir calendar's "color" and "displayname" files (the input up to its first
// NUL byte is the colour file, the rest the name file), read as the store reads them.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/DefaultsStore.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/StoreLocation.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  static tw::DefaultsStore defaults;  // in memory
  static const std::string store = [] {
    std::string path = tw::fuzz::scratchFolder() + "/store";
    std::filesystem::create_directories(path + "/work");
    return path;
  }();
  std::string_view input = tw::fuzz::bytes(data, size);
  std::size_t nul = input.find('\0');
  std::ofstream(store + "/work/color", std::ios::binary | std::ios::trunc) << input.substr(0, nul);
  std::ofstream(store + "/work/displayname", std::ios::binary | std::ios::trunc)
      << (nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  tw::StoreLocation location;
  location.layout = tw::StoreLocation::Layout::Vdir;
  location.storePath = store;
  tw::CalendarStore reader(location, &defaults);
  reader.setReadThreads(1);
  reader.readVdirCalendars();
  for (const auto& calendar : reader.calendarsByOrder()) {
    (void)calendar->description();
    (void)calendar->calendarColours();
  }
  return 0;
}
