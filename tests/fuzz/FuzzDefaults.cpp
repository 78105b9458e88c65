// Fuzz target: the defaults-store loader, colour unarchiving and the rectangle-text reader.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Colour.h"
#include "base/DefaultsStore.h"
#include "base/Rect.h"
#include "tests/fuzz/FuzzTarget.h"

// Reads the same bytes as an archived colour, as rectangle text and as a preferences file that a
// store loads from the scratch folder. The results are dropped, so only a crash or a hang can
// fail.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  std::string_view bytes = tw::fuzz::bytes(data, size);
  (void)tw::Colour::unarchive(bytes);
  (void)tw::NSRectFromString(bytes);

  const std::string path = tw::fuzz::scratchFolder() + "/preferences.plist";
  // The path is the same for every input, so a leftover from an earlier one must go.
  std::filesystem::remove(path + ".corrupt");
  {
    // The inner scope closes the stream, which flushes the bytes before the store opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  tw::DefaultsStore store(path);
  (void)store.integerForKey("HoursLookAheadValue");
  (void)store.colourForKey("pData3");
  (void)store.dictionaryForKey("pData10");
  if (auto text = store.stringForKey("toDoSwatchRect")) (void)tw::NSRectFromString(*text);
  return 0;
}
