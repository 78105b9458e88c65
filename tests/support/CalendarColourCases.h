// CalendarColourCases: the calendars' colours the drawing tests draw texts on.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calendar/CalendarColours.h"

namespace tw::test {

// The calendars' colours a cell may be drawn in: every palette entry, every theme of the theme
// file, calendars without a colour (the palette's grey) or without colours at all (the default
// red), and hex colours through the colour table: the demo store's (the README's picture),
// others users chose and a grid over the cube.
inline std::vector<std::pair<std::string, std::shared_ptr<CalendarColours>>> everyCalendarColour() {
  std::vector<std::pair<std::string, std::shared_ptr<CalendarColours>>> all;
  for (int number = 0; number < 7; ++number) {
    auto palette = std::make_shared<CalendarColours>();
    palette->setColourNumber(number);
    all.emplace_back("palette " + std::to_string(number), palette);
  }
  if (const auto& themes = CalendarColours::Sources::Global().themes)
    for (const auto& [name, value] : *themes)
      all.emplace_back(name, std::make_shared<CalendarColours>(name, "k"));
  all.emplace_back("no colour", std::make_shared<CalendarColours>("", "k"));
  all.emplace_back("no colours", nullptr);
  std::vector<std::string> hex = {"#63DA38", "#1BADF8", "#F9A11B", "#CC73E1", "#FFFFFF",
                                  "#FFFF00", "#D98A1C", "#F0A030", "#9B59B6", "#8E44AD",
                                  "#808080", "#2A7FD4", "#000000", "#44DD44"};
  const char* levels[] = {"00", "55", "AA", "FF"};
  for (const char* r : levels)
    for (const char* g : levels)
      for (const char* b : levels) hex.push_back(std::string("#") + r + g + b);
  for (const auto& text : hex) all.emplace_back(text, std::make_shared<CalendarColours>(text, "k"));
  return all;
}

}  // namespace tw::test
