/*
 * Checks which cursor applies at a point, which crossings of tracking rectangles are reported, and
 * when a view rebuilds its cursor rectangles. The crossing test moves the pointer step by step and
 * compares a log shared by two owners, so the order between them counts as well. The last test
 * goes through a real view, whose rectangles are built on demand and again after being
 * invalidated.
 */
#include "ui/TrackingRectOwner.h"
#include "ui/ViewCursors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/View.h"

namespace tw {
namespace {

struct Recorder : TrackingRectOwner {
  // The log is held by reference and must outlive the recorder; the tests declare it first.
  explicit Recorder(std::string name, std::vector<std::string>& log) : name(name), log(log) {}
  void mouseEntered() override { log.push_back(name + " entered"); }
  void mouseExited() override {
    log.push_back(name + " exited");
    // Runs after the line is logged, so the exit is on record even when the callback removes the
    // rectangle.
    if (onExit) onExit();
  }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> onExit;
};

TEST(ViewCursorsTest, PushedCursorThenTheLastRectangleHoldingThePoint) {
  ViewCursors cursors;
  cursors.addCursorRect({0, 0, 100, 100}, Cursor::OpenHand);
  cursors.addCursorRect({90, 0, 10, 10}, Cursor::SouthEastResize);
  cursors.addCursorRect({0, 0, 0, 50}, Cursor::ClosedHand);  // no area: ignored
  EXPECT_EQ(cursors.cursorRects().size(), 2u);
  EXPECT_EQ(cursors.cursorAt({50, 50}), Cursor::OpenHand);
  // The point lies in both rectangles, and the one added later wins.
  EXPECT_EQ(cursors.cursorAt({95, 5}), Cursor::SouthEastResize);
  EXPECT_EQ(cursors.cursorAt({150, 50}), Cursor::Arrow);
  cursors.pushCursor(Cursor::ClosedHand);
  // A pushed cursor applies even where no rectangle holds the point.
  EXPECT_EQ(cursors.cursorAt({150, 50}), Cursor::ClosedHand);
  cursors.popCursor();
  cursors.popCursor();  // one pop too many does nothing
  EXPECT_EQ(cursors.cursorAt({150, 50}), Cursor::Arrow);
}

TEST(ViewCursorsTest, CrossingsOfTrackingRectangles) {
  std::vector<std::string> log;
  Recorder a("a", log), b("b", log);
  ViewCursors cursors;
  int tagA = cursors.addTrackingRect({0, 0, 100, 100}, a, true);  // taken to be inside
  int tagB = cursors.addTrackingRect({50, 50, 100, 100}, b, false);
  EXPECT_GT(tagA, 0);
  EXPECT_NE(tagA, tagB);
  // Both rectangles hold (60, 60), but a already counts as inside, so only b is told. The move to
  // (70, 70) crosses nothing and logs nothing.
  cursors.pointerMoved(Point{60, 60});
  cursors.pointerMoved(Point{70, 70});
  cursors.pointerMoved(Point{200, 200});
  cursors.pointerMoved(Point{10, 10});
  cursors.pointerMoved(std::nullopt);  // left the view
  EXPECT_EQ(log, (std::vector<std::string>{"b entered", "a exited", "b exited", "a entered",
                                           "a exited"}));
  EXPECT_EQ(cursors.pointerLocation(), std::nullopt);

  // An owner that removes its rectangle and the other one while told of a crossing.
  log.clear();
  cursors.pointerMoved(Point{60, 60});
  a.onExit = [&] {
    cursors.removeTrackingRect(tagA);
    cursors.removeTrackingRect(tagB);
  };
  // Both rectangles are left at once. The exit of a is told first and its callback removes both,
  // so b must not hear of its own exit.
  cursors.pointerMoved(Point{500, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"a entered", "b entered", "a exited"}));
  EXPECT_TRUE(cursors.trackingRects().empty());
}

class CursorView : public View {
 public:
  using View::View;
  // Only adds and never clears, so a rebuild that kept the old rectangles would show as a count of
  // 2.
  void resetCursorRects() override {
    ++resets;
    cursors().addCursorRect({0, 0, 10, 10}, Cursor::OpenHand);
  }
  int resets = 0;
};

TEST(ViewCursorsTest, ViewRebuildsItsRectanglesOnceAfterInvalidation) {
  CursorView view({0, 0, 100, 100});
  EXPECT_EQ(view.validCursors().cursorRects().size(), 1u);
  EXPECT_EQ(view.validCursors().cursorRects().size(), 1u);
  // The second request found the rectangles still valid and did not call the reset again.
  EXPECT_EQ(view.resets, 1);
  view.invalidateCursorRects();
  EXPECT_EQ(view.validCursors().cursorRects().size(), 1u);  // not added twice
  EXPECT_EQ(view.resets, 2);
}

}  // namespace
}  // namespace tw
