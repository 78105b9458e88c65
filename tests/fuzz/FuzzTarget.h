// FuzzTarget: the entry point every fuzz target defines, for libFuzzer and for the replay driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tw::fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Log lines are expected by the thousand while fuzzing; keep them off standard error.
void silenceLog();

// An empty folder of the process's own under the temporary folder, removed when it exits.
const std::string& scratchFolder();

}  // namespace tw::fuzz
