// InputEvent: mouse and key events as plain values, in the receiving view's coordinates.
#pragma once

#include <cstdint>

#include "base/Rect.h"

namespace tw {

enum class MouseEventType {
  LeftMouseDown = 1,
  LeftMouseUp = 2,
  RightMouseDown = 3,
  RightMouseUp = 4,
  MouseMoved = 5,
  LeftMouseDragged = 6,
};

enum class MouseButton { None = 0, Left = 1, Middle = 2, Right = 3 };

struct MouseEvent {
  MouseEventType type = MouseEventType::LeftMouseDown;
  // In the view's coordinates: origin at the bottom left, y growing upward.
  Point location;
  // 1 for a single click, 2 for the press that makes a double click (0 for moves and drags).
  int clickCount = 0;
  MouseButton button = MouseButton::None;
  // Seconds, on the clock of the event source (only differences between events mean anything).
  double time = 0;
  // A release that did not come from the button: the pointer grab was lost (another program
  // grabbed the pointer, the window went away). It ends a drag as a release does.
  bool grabLost = false;
};

enum class KeyEventType { KeyDown, KeyUp };

// Key symbols (X11 keysym values; printable Latin-1 keys are their characters).
inline constexpr std::uint32_t kKeyEscape = 0xff1b;
inline constexpr std::uint32_t kKeyF1 = 0xffbe;  // F2 to F13 follow in order

struct KeyEvent {
  KeyEventType type = KeyEventType::KeyDown;
  std::uint32_t keySymbol = 0;
  bool isRepeat = false;  // an auto-repeated press of a held key
  double time = 0;
};

}  // namespace tw
