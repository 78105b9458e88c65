/*
 * Paints a panel: the rounded background first, then a running transition or the current page's
 * picture, and the border last. A page's rows are drawn once into an offscreen image, which later
 * paints reuse. rowBackdrop and pageUnder read opacity_, which drawWithAlpha overwrites while it
 * paints and puts back at its end.
 */
#include "panels/PageTransition.h"
#include "panels/Panel.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace tw {

const Image* Panel::pictureOf(PanelPage& page, GraphicsContext& context) {
  if (!page.rendered) {
    // Set before the attempt, so a page whose image could not be made is not tried again at the
    // next paint; the answer is then null.
    page.rendered = true;
    if (page.size.width > 0 && page.size.height > 0) page.picture = context.makeImage(page.size);
    if (page.picture) {
      GraphicsContext& pageContext = page.picture->context();
      pageContext.save();
      pageContext.clipToRect({0, 0, page.size.width, page.size.height});
      drawPage(page, pageContext);
      pageContext.restore();
    }
  }
  return page.picture.get();
}

ReadableText::Backdrop Panel::rowBackdrop() const {
  const std::optional<Colour> host = host_.panelHostBackground();
  if (!host) return {};
  return {opacity_, pageUnder()};
}

Colour Panel::pageUnder() const {
  const std::optional<Colour> host = host_.panelHostBackground();
  if (!host) return backgroundColour_.withAlpha(1);
  // The background is filled at the panel's opacity (drawWithAlpha).
  return ReadableText::Backdrop{opacity_ * backgroundColour_.alpha, *host}.shown(backgroundColour_);
}

void Panel::drawWithAlpha(GraphicsContext& context, float alpha) {
  context.save();
  BezierPath outline = BezierPath::roundedRectangle(bounds_, 10);
  context.clip(outline);
  // At 0.5 or below the panel keeps its own opacity.
  float a = alpha > 0.5f ? 1.0f : opacity_;
  float ownOpacity = opacity_;
  // The transition reads the opacity in force while the panel paints.
  opacity_ = a;
  context.fillRect(bounds_, backgroundColour_.withAlpha(a * backgroundColour_.alpha));
  if (inTransition_ && transitionAnimation_) {
    auto transition = transitionAnimation_;
    transition->draw(context);
  } else {
    std::shared_ptr<PanelPage> page = tableImage();
    if (const Image* picture = pictureOf(*page, context))
      context.drawImage(*picture, Point{bounds_.x + 1, bounds_.y + 1}, a);
  }
  // The clip ends before the stroke, or the outer half of the 2-wide border would be cut away.
  context.restore();
  Colour border = Colour::white(1.0 / 3, a * backgroundColour_.alpha);
  if (selected_) border = border.highlightWithLevel(0.3);
  context.stroke(outline, border, 2);
  opacity_ = ownOpacity;
}

}  // namespace tw
