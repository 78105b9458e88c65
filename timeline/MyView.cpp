#include "timeline/MyView.h"

#include "platform/Window.h"

namespace tw {

MyView::MyView(const Rect& frame, iCalParser*) : View(frame) {}

MyView::~MyView() = default;

void MyView::setBackgroundColour(const Colour& colour) {
  backgroundColour_ = colour;
  if (Window* window = this->window()) window->setBackgroundColour(colour);
  setNeedsDisplay();
}

void MyView::drawRect(GraphicsContext& context, const Rect&) {
  if (Window* window = this->window()) context.fillRect(bounds(), window->backgroundColour());
}

}  // namespace tw
