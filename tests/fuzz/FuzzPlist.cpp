// Fuzz target: the property-list reader (XML and binary), and both store walks reading the bytes
// as a calendar folder's Info.plist and as nodes.plist.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/DefaultsStore.h"
#include "base/PropertyList.h"
#include "calendar/CalendarStore.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// Parses the bytes directly and writes any value read back as XML, then puts the same bytes under
// both folder layouts and has a fresh CalendarStore read each one. The folders are made once per
// process, on the first call, while the two files are overwritten for each input, which must
// happen before the stores read.
const std::string& scratch() {
  static const std::string folder = [] {
    const std::string& path = tw::fuzz::scratchFolder();
    std::filesystem::create_directories(path + "/folder/Cal.calendar");
    std::filesystem::create_directories(path + "/nodes");
    return path;
  }();
  return folder;
}

// The stream closes on return, so its buffer is flushed before a store opens the file; trunc drops
// the tail of a longer earlier input.
void write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  std::string_view bytes = tw::fuzz::bytes(data, size);
  if (auto value = tw::readPropertyList(bytes)) (void)tw::writePropertyListXml(*value);

  static tw::DefaultsStore defaults;  // in memory
  write(scratch() + "/folder/Cal.calendar/Info.plist", bytes);
  write(scratch() + "/nodes/nodes.plist", bytes);
  for (auto layout : {tw::StoreLocation::Layout::Folder, tw::StoreLocation::Layout::Nodes}) {
    tw::StoreLocation location;
    location.layout = layout;
    location.storePath =
        scratch() + (layout == tw::StoreLocation::Layout::Folder ? "/folder" : "/nodes");
    tw::CalendarStore parser(location, &defaults);
    parser.readPropertyList();
  }
  return 0;
}
