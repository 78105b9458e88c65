// man_page_writer: writes the man page from its template, putting the options part written from
// tidewell's table of command options in place of the template's "@OPTIONS@" line.
//   man_page_writer TEMPLATE OUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/CommandOptionTable.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: man_page_writer TEMPLATE OUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "man_page_writer: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream page;
  std::string line;
  bool placed = false;
  while (std::getline(in, line)) {
    if (line == "@OPTIONS@") {
      page << tw::CommandOptionTable::manualText();
      placed = true;
    } else {
      page << line << '\n';
    }
  }
  if (!placed) {
    std::fprintf(stderr, "man_page_writer: %s has no @OPTIONS@ line\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "man_page_writer: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
