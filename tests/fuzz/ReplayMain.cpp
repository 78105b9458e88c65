// Replays fuzz inputs (files, or every file below folders) through the target once each, as a
// fixed run: no exploration. An input that takes more than a second counts as a hang and fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    fs::path p = argv[i];
    if (fs::is_directory(p, error)) {
      for (auto it = fs::recursive_directory_iterator(p, error);
           it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (it->is_regular_file()) inputs.push_back(it->path());
      }
    } else if (fs::is_regular_file(p, error)) {
      inputs.push_back(p);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  int slow = 0;
  double slowest = 0;
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, seconds);
    if (seconds > 1.0) {
      std::fprintf(stderr, "replay: %s took %.2f s (a hang)\n", path.c_str(), seconds);
      ++slow;
    }
  }
  std::printf("replay: %zu inputs, slowest %.3f s, %d over one second\n", inputs.size(), slowest,
              slow);
  return slow == 0 ? 0 : 1;
}
