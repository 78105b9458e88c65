// TodoAnimationBase: a page transition that a swatch runs (both swatches use it).
#pragma once

namespace tw {

class GraphicsContext;
class ListBaseCell;
class SwatchHost;

class TodoAnimationBase {
 public:
  // The host view and the swatch outlive the transition: a swatch ends its transition when it
  // goes.
  TodoAnimationBase(SwatchHost& view, ListBaseCell& swatch) : view_(view), swatch_(swatch) {}
  virtual ~TodoAnimationBase() = default;
  TodoAnimationBase(const TodoAnimationBase&) = delete;
  TodoAnimationBase& operator=(const TodoAnimationBase&) = delete;

  // Paints the transition's frame over the swatch; nothing in the base.
  virtual void draw(GraphicsContext&) {}
  // Stops at once without touching the swatch (the swatch is going).
  virtual void end() {}

  SwatchHost& view() const { return view_; }
  ListBaseCell& swatch() const { return swatch_; }

 private:
  SwatchHost& view_;
  ListBaseCell& swatch_;
};

}  // namespace tw
