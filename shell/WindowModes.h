// WindowModes: opens the window of each window mode, moves the timeline view between them and
// keeps the current window on its screen, at its level and with its mouse behaviour.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "panels/TimelineItem.h"
#include "ui/Screens.h"
#include "ui/Window.h"
#include "ui/WindowDelegate.h"

namespace tw {

class DataModel;
class DefaultsStore;
class ListViewWindow;
class Menu;
class MenuItem;
class TimelineView;
class Preferences;
class WindowService;

// The modes: 0 normal window, 2 on the desktop, 4 list view, 5 screen saver (entered by the
// screen-saver mode). Any other request opens mode 0. "fullScreenMode" keeps the mode to open at
// start (never 5); 6 there means no window.
class WindowModes : public WindowDelegate {
 public:
  static constexpr const char* kNormalWindowAutosaveName = "Tidewell";

  // Not owned. model: the data model the list view registers with (none: DataModel::Global()).
  WindowModes(WindowService& windows, DefaultsStore& defaults, Preferences& preferences,
              DataModel* model = nullptr);
  ~WindowModes();
  WindowModes(const WindowModes&) = delete;
  WindowModes& operator=(const WindowModes&) = delete;

  // A line the normal and list windows add to their titles (why the store shows nothing, or
  // that the demo store stands in); "" for none. The windows open now take the new one.
  void setTitleNote(std::string note);
  // Called when the user asks to close the normal or the list window while this is set (no
  // status item is shown, so nothing else would end Tidewell).
  void setCloseQuits(std::function<void()> quit) { closeQuits_ = std::move(quit); }
  void windowCloseRequested(Window& window) override;

  // The items ticked while their mode is on (not owned; any may be none).
  void setMenuItems(MenuItem* normal, MenuItem* desktop, MenuItem* list);
  // The menu that a right click in the timeline's windows and the list view pops up (not owned).
  void setContextMenu(Menu* menu);

  // Opens the stored mode (5, the screen-saver mode, opens the normal window); "fullScreenMode"
  // 6 opens nothing, unless noWindowAllowed is false
  // (nothing on the desktop shows the status menu), which opens mode 0 and keeps the stored 6.
  void openDefaultWindow(bool noWindowAllowed = true);
  // Switches to a mode, storing it under "fullScreenMode" (except mode 5, or when told not to).
  void openWindowMode(int mode, bool store = true);
  void openNormalWindow();
  void openFullScreenWindow();
  void openListWindow();
  // The timeline view, made on the first call with that frame; later calls take it out of the
  // window it is in.
  TimelineView& makeNormalContentViewInRect(const Rect& rect);
  Rect fullScreenWindowFrame() const;
  Screen desktopScreen() const;
  void setWindowLevel();
  void setCurrentWindowCanClickThrough(bool flag);
  void setIgnoreExpose();
  void windowWillClose(Window& window) override;

  bool desktop() const { return desktop_; }
  bool transparent() const { return transparent_; }
  // On the desktop, and no full-screen view up.
  bool isOnDesktop() const;
  // The full-screen view is up.
  bool isFullScreenViewShown() const;

  // The menu's mode commands.
  void toggleNormalWindowAction();
  void toggleFullScreenDesktopAction();
  void toggleNormalWindowDesktopAction();
  void toggleListView();
  // Another start of the program asked for Tidewell: the current window comes forward, or,
  // with none shown, the normal window opens.
  void bringForward();

  // Fits the desktop window and the shade to the screens again.
  void performScreenChangedNotification();

  Window* currentWindow() const { return currentWindow_; }
  TimelineView* myView() const { return myView_.get(); }
  // What a double click on the timeline shows items with (not owned), for the view now and once
  // it is made.
  void setDoubleClickServices(DoubleClickServices services);
  ListViewWindow* listViewWindow() const { return listWindow_.get(); }
  // Windows closed and not yet destroyed (released on the next turn of the run loop).
  void releaseClosedWindows();

 private:
  void toggle(int mode);
  void adopt(std::unique_ptr<Window> window);
  void listWindowClosed(ListViewWindow& window);
  void scheduleRelease();
  std::string titled(const std::string& title) const;

  WindowService& windows_;
  DefaultsStore& defaults_;
  Preferences& preferences_;
  DataModel* model_;
  MenuItem* normalMenuItem_ = nullptr;
  MenuItem* desktopMenuItem_ = nullptr;
  MenuItem* listMenuItem_ = nullptr;
  Menu* contextMenu_ = nullptr;
  bool transparent_ = false;
  bool desktop_ = false;
  std::unique_ptr<TimelineView> myView_;
  DoubleClickServices doubleClickServices_;
  std::unique_ptr<Window> window_;  // the normal or full-screen window
  std::unique_ptr<ListViewWindow> listWindow_;
  Window* currentWindow_ = nullptr;
  std::vector<std::unique_ptr<Window>> closedWindows_;
  std::vector<std::unique_ptr<ListViewWindow>> closedListWindows_;
  std::string titleNote_;
  std::function<void()> closeQuits_;
};

}  // namespace tw
