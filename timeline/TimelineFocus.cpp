#include "timeline/TimelineFocus.h"

#include <algorithm>

#include "panels/Panel.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineAccessibility.h"
#include "timeline/TimelineView.h"
#include "ui/BezierPath.h"
#include "ui/FullScreenViewState.h"
#include "ui/GraphicsContext.h"
#include "ui/Window.h"

namespace tw {

namespace {

// A colour drawn at its opacity over an opaque one.
Colour over(const Colour& top, const Colour& under) {
  const double a = top.alpha;
  return Colour::rgb(top.red * a + under.red * (1 - a), top.green * a + under.green * (1 - a),
                     top.blue * a + under.blue * (1 - a));
}

}  // namespace

TimelineFocus::TimelineFocus(TimelineView& view, TimelineAccessibility& accessibility)
    : view_(view), accessibility_(accessibility) {}

std::vector<std::string> TimelineFocus::stops() const {
  std::vector<std::string> ids = accessibility_.cellIds();
  for (const char* panel :
       {TimelineAccessibility::kTodoPanelId, TimelineAccessibility::kSpecialEventsPanelId})
    if (!accessibility_.rowIds(panel).empty()) ids.push_back(panel);
  return ids;
}

std::string TimelineFocus::focusedElement() const {
  if (focused_.empty()) return {};
  if (accessibility_.cellOf(focused_)) return focused_;
  const auto rows = accessibility_.rowIds(focused_);
  if (rows.empty()) return {};
  auto row = rows_.find(focused_);
  const int index = row == rows_.end() ? 0 : std::clamp(row->second, 0, int(rows.size()) - 1);
  return rows[index];
}

void TimelineFocus::focus(std::string id) {
  focused_ = std::move(id);
  const std::string element = focusedElement();
  // A panel with the focus shows the focused row and holds its page still.
  for (const char* panelId :
       {TimelineAccessibility::kTodoPanelId, TimelineAccessibility::kSpecialEventsPanelId}) {
    Panel* panel = accessibility_.panelOf(panelId);
    if (!panel) continue;
    const bool focusedHere = focused_ == panelId;
    panel->setHeld(focusedHere);
    int row = -1;
    if (focusedHere && accessibility_.panelOf(element, &row)) panel->showRow(row);
  }
  accessibility_.setFocusedId(element);
  view_.setNeedsDisplay();
  // Assistive technology hears of it even while nothing else is drawn.
  accessibility_.changed();
}

void TimelineFocus::moveTab(bool forward) {
  const auto ids = stops();
  if (ids.empty()) {
    focus({});
    return;
  }
  auto at = std::find(ids.begin(), ids.end(), focused_);
  int index;
  if (at == ids.end()) {
    // Nothing focused yet, or the focused cell has gone (it passed): from the start or the end.
    index = forward ? 0 : static_cast<int>(ids.size()) - 1;
  } else {
    const int n = static_cast<int>(ids.size());
    index = (static_cast<int>(at - ids.begin()) + (forward ? 1 : -1) + n) % n;
  }
  focus(ids[index]);
}

void TimelineFocus::moveRow(int step) {
  const auto rows = accessibility_.rowIds(focused_);
  if (rows.empty()) return;
  int& row = rows_[focused_];
  row = std::clamp(row + step, 0, static_cast<int>(rows.size()) - 1);
  focus(focused_);
}

bool TimelineFocus::keyDown(const KeyEvent& event) {
  if (event.type != KeyEventType::KeyDown) return false;
  switch (event.keySymbol) {
    case kKeyTab:
      moveTab(true);
      return true;
    case kKeyShiftTab:
      moveTab(false);
      return true;
    case kKeyUp:
    case kKeyLeft:
    case kKeyDown:
    case kKeyRight:
      if (accessibility_.rowIds(focused_).empty()) return false;
      moveRow(event.keySymbol == kKeyUp || event.keySymbol == kKeyLeft ? -1 : 1);
      return true;
    case kKeyReturn:
    case kKeyPadEnter:
    case kKeySpace: {
      if (event.isRepeat) return true;  // a held key runs the action once
      const std::string element = focusedElement();
      return !element.empty() && accessibility_.activateAccessible(element);
    }
    default:
      return false;
  }
}

std::optional<Rect> TimelineFocus::focusedExtents() const {
  const std::string element = focusedElement();
  if (element.empty()) return std::nullopt;
  if (EventCell* cell = accessibility_.cellOf(element)) return cell->bounds();
  int row = -1;
  Panel* panel = accessibility_.panelOf(element, &row);
  if (!panel) return std::nullopt;
  // The row where the page shown has it, else the whole panel.
  if (const auto& page = panel->tableImage())
    for (const auto& shown : page->rows)
      if (shown.index == row)
        return Rect{panel->bounds().x + 1 + shown.rect.x, panel->bounds().y + 1 + shown.rect.y,
                    shown.rect.width, shown.rect.height};
  return panel->bounds();
}

Colour TimelineFocus::backgroundUnder() const {
  Window* window = view_.window();
  Colour under = (window ? window->backgroundColour() : view_.backgroundColour()).withAlpha(1);
  int row = -1;
  if (Panel* panel = accessibility_.panelOf(focusedElement(), &row)) {
    const bool fullScreen = FullScreenViewState::Global().isFullScreenViewShown();
    const Colour& background = panel->backgroundColour();
    const double a = (fullScreen ? 1.0 : panel->opacity()) * background.alpha;
    under = over(background.withAlpha(a), under);
  }
  return under;
}

Colour TimelineFocus::ringColour(const Colour& under) const {
  // A little above the contrast asked for, so that it holds after rounding to 8-bit pixels.
  return colour_.withAlpha(1).readableOn(under, kRingContrast + 0.1);
}

void TimelineFocus::draw(GraphicsContext& context) const {
  const auto extents = focusedExtents();
  if (!extents) return;
  int row = -1;
  const bool inPanel = accessibility_.panelOf(focusedElement(), &row) != nullptr;
  // Around a cell, a gap outside it on the view's background; around a row, right at its edges
  // on the panel's background (the gap between rows is narrow).
  const float grow = inPanel ? kRingWidth / 2 : kRingGap + kRingWidth / 2;
  const Rect ring{extents->x - grow, extents->y - grow, extents->width + 2 * grow,
                  extents->height + 2 * grow};
  const float radius = inPanel ? 3 : EventCell::kRadius + grow;
  context.stroke(BezierPath::roundedRectangle(ring, radius), ringColour(backgroundUnder()),
                 kRingWidth);
}

}  // namespace tw
