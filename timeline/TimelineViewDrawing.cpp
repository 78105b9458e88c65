// TimelineView's drawing: the background, the panels, the cells and the finish line, in that order.
#include "timeline/EventCell.h"
#include "timeline/TimelineAccessibility.h"
#include "timeline/TimelineFocus.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"
#include "ui/FullScreenViewState.h"
#include "ui/Window.h"

namespace tw {

float TimelineView::finishLineX() const {
  const float width = bounds().width;
  return goingLeft_ ? width * 0.100000024f : width * 0.9f;
}

bool TimelineView::isFullScreenViewShown() const {
  return FullScreenViewState::Global().isFullScreenViewShown();
}

void TimelineView::drawRect(GraphicsContext& context, const Rect& dirty) {
  drawArea(context, dirty, nullptr);
}

void TimelineView::drawRegion(GraphicsContext& context, const DirtyRegion& region) {
  if (region.empty()) return;
  // Everything drawn stays inside the rectangles; those are whole points, so the pixels there
  // are the ones a full paint gives.
  context.save();
  context.clip(region.path());
  drawArea(context, region.bounds(), &region);
  context.restore();
}

void TimelineView::drawArea(GraphicsContext& context, const Rect& dirty,
                            const DirtyRegion* region) {
  Window* window = this->window();
  context.fillRect(dirty, window ? window->backgroundColour() : backgroundColour_);

  // In the full-screen view everything is opaque; otherwise the cells take the view's opacity and
  // the panels their own.
  const bool fullScreen = isFullScreenViewShown();
  const float cellAlpha = fullScreen ? 1.0f : alpha_;
  const float panelAlpha = fullScreen ? 1.0f : 0.0f;

  if (panels_) panels_->drawTodoList(context, dirty, panelAlpha);
  for (const auto& cell : displayEvents_) {
    if (rectsIntersect(cell->bounds(), dirty) && (!region || region->intersects(cell->bounds())))
      cell->drawInViewAlpha(context, cellAlpha);
  }

  const float x = finishLineX();
  BezierPath line;
  line.moveTo({x, 0});
  line.lineTo({x, bounds().height});
  context.stroke(line, finishLineColour_, 1);

  if (panels_) panels_->drawSpecialEvents(context, dirty, panelAlpha);
  // The keyboard's focus ring, over everything it surrounds.
  if (focus_) focus_->draw(context);

  if (sizedDesktop_) {
    // The desktop's normal-size window: a dark grey outline 1 point inside the edges.
    const Rect b = bounds();
    BezierPath outline;
    outline.moveTo({b.x + 1, b.y + 1});
    outline.lineTo({b.maxX() - 1, b.y + 1});
    outline.lineTo({b.maxX() - 1, b.maxY() - 1});
    outline.lineTo({b.x + 1, b.maxY() - 1});
    outline.close();
    context.stroke(outline, Colour::white(1.0 / 3.0, alpha_), 2);
  }

  // What is drawn may have changed: assistive technology, when it follows the view, compares.
  if (accessibility_) accessibility_->changed();
}

}  // namespace tw
