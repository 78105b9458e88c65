// TimelineFocus: the timeline view's keyboard focus: Tab and Shift+Tab move between the cells in
// time order and then the panels, the arrow keys between a panel's rows, Enter or Space run the
// focused item's action (what a double click does); the focused item gets a focus ring.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Colour.h"
#include "base/Rect.h"
#include "ui/InputEvent.h"

namespace tw {

class GraphicsContext;
class TimelineAccessibility;
class TimelineView;

class TimelineFocus {
 public:
  // Key symbols the focus answers (X11 keysyms).
  static constexpr std::uint32_t kKeyTab = 0xff09;
  static constexpr std::uint32_t kKeyShiftTab = 0xfe20;  // ISO_Left_Tab
  static constexpr std::uint32_t kKeyReturn = 0xff0d;
  static constexpr std::uint32_t kKeyPadEnter = 0xff8d;
  static constexpr std::uint32_t kKeySpace = 0x20;
  static constexpr std::uint32_t kKeyLeft = 0xff51;
  static constexpr std::uint32_t kKeyUp = 0xff52;
  static constexpr std::uint32_t kKeyRight = 0xff53;
  static constexpr std::uint32_t kKeyDown = 0xff54;
  // The ring's width and its distance outside the item.
  static constexpr float kRingWidth = 2;
  static constexpr float kRingGap = 2;
  // The contrast the ring keeps against what it is drawn over.
  static constexpr double kRingContrast = 3.0;

  TimelineFocus(TimelineView& view, TimelineAccessibility& accessibility);

  // A key press; true when the focus took it.
  bool keyDown(const KeyEvent& event);
  // The focused cell's or panel's id ("" for none), and the row focused in a panel.
  const std::string& focused() const { return focused_; }
  // The id the focused item has for assistive technology: a cell's, or a panel row's.
  std::string focusedElement() const;
  // Where the focused item lies (view coordinates), none when nothing is focused or it has
  // gone.
  std::optional<Rect> focusedExtents() const;

  // The desktop theme's focus colour (a blue until the host tells).
  void setColour(const Colour& colour) { colour_ = colour; }
  const Colour& colour() const { return colour_; }
  // The ring's colour over a background: the theme's colour, made to reach the contrast.
  Colour ringColour(const Colour& under) const;
  // Draws the ring around the focused item, if any.
  void draw(GraphicsContext& context) const;

 private:
  // The Tab stops in order: the cells' ids, then the panels that have rows.
  std::vector<std::string> stops() const;
  void moveTab(bool forward);
  void moveRow(int step);
  void focus(std::string id);
  // What the ring is drawn over for the focused item: the panel's background for a row, the
  // view's otherwise.
  Colour backgroundUnder() const;

  TimelineView& view_;
  TimelineAccessibility& accessibility_;
  std::string focused_;
  std::map<std::string, int> rows_;  // panel id -> focused row
  Colour colour_ = Colour::rgb(0.208, 0.518, 0.894);
};

}  // namespace tw
