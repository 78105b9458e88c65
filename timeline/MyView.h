// MyView: the timeline view; for now the surface that paints its window's background.
#pragma once

#include "platform/Colour.h"
#include "platform/View.h"

namespace tw {

class iCalParser;

// The one timeline view of the run: the application shell makes it once and moves it from
// window to window as the window mode changes. Cells, swatches and the time axis come with the
// timeline itself; until then the view paints its window's background colour and nothing else,
// and it does not take part in the data model.
class MyView : public View {
 public:
  // initWithFrame:parser: (the reader is accepted and not used).
  MyView(const Rect& frame, iCalParser* parser);
  ~MyView() override;

  // Keeps the colour and makes it the background colour of the view's window.
  void setBackgroundColour(const Colour& colour);
  const Colour& backgroundColour() const { return backgroundColour_; }
  void setTransparent(bool transparent) { transparent_ = transparent; }
  bool transparent() const { return transparent_; }
  void setFloating(bool floating) { floating_ = floating; }
  bool floating() const { return floating_; }
  // The view sits in the normal-size window sunk to the desktop level.
  void setSizedDesktop(bool sizedDesktop) { sizedDesktop_ = sizedDesktop; }
  bool sizedDesktop() const { return sizedDesktop_; }

  // The window's background colour over the whole view (copied, alpha included).
  void drawRect(GraphicsContext& context, const Rect& dirty) override;

 private:
  Colour backgroundColour_ = Colour::rgb(0, 0, 0, 1);
  bool transparent_ = false;
  bool floating_ = false;
  bool sizedDesktop_ = false;
};

}  // namespace tw
