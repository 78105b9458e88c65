// bcol_generator: writes Tidewell's colour table (bcol.dat) and theme file (calcols.plist).
// Usage: bcol_generator RESOURCE_FOLDER   (normally resources/ of the source tree)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/ColourTableGenerator.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "bcol_generator: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bcol_generator RESOURCE_FOLDER\n";
    return 2;
  }
  std::string folder = argv[1];
  bool ok = writeFile(folder + "/bcol.dat", tw::colourtable::colourTable()) &&
            writeFile(folder + "/calcols.plist", tw::colourtable::themesPlist());
  if (ok) std::cout << "wrote " << folder << "/bcol.dat and " << folder << "/calcols.plist\n";
  return ok ? 0 : 1;
}
