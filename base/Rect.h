// Rect: a rectangle in view points, and its text form "{{x, y}, {w, h}}".
#pragma once

#include <string>
#include <string_view>

namespace tw {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
  float maxX() const { return x + width; }
  float maxY() const { return y + height; }
  bool contains(Point p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

// NSStringFromRect: "{{x, y}, {w, h}}" with the shortest text for each number.
std::string NSStringFromRect(const Rect& rect);
// NSRectFromString: tolerant; reads the first four numbers it finds, missing ones are 0, so
// text that does not parse gives the zero rectangle.
Rect NSRectFromString(std::string_view text);

}  // namespace tw
