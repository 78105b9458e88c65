// GtkWindowService: windows, tables and monitors through GTK 3, on X11 or on Wayland.
#pragma once

#include <memory>
#include <vector>

#include <sigc++/connection.h>

#include "ui/ImageDecoder.h"
#include "ui/WindowService.h"

namespace tw {

class DefaultsStore;
class GtkPlatformWindow;

// Made once GTK is initialised. On Wayland with the layer shell its borderless windows are
// layer-shell surfaces (the desktop window below the windows, the full-screen view above them);
// on X11 every window is a window of the window manager's. Posts
// kApplicationDidChangeScreenParametersNotification when a monitor comes, goes or changes size,
// and when the work area changes (a panel or dock sets new struts: _NET_WORKAREA on the root);
// posts kApplicationDidResignActiveNotification when the last of its windows loses the focus.
class GtkWindowService : public WindowService {
 public:
  // What borderless windows are made as.
  enum class Surfaces { Windows, LayerShell };

  // overlayHiddenWhenLocked: the compositor hides every client while the session is locked
  // (ext_session_lock_manager_v1), so that a surface above the windows may go on the overlay
  // layer; without it such a surface goes on the top layer, below any lock screen drawn on the
  // overlay layer.
  explicit GtkWindowService(DefaultsStore& defaults, Surfaces surfaces = Surfaces::Windows,
                            bool overlayHiddenWhenLocked = false);
  ~GtkWindowService() override;
  GtkWindowService(const GtkWindowService&) = delete;
  GtkWindowService& operator=(const GtkWindowService&) = delete;

  std::unique_ptr<Window> makeWindow(const Rect& contentRect, const WindowStyle& style) override;
  std::unique_ptr<TableView> makeTableView(const std::vector<TableColumn>& columns) override;
  std::vector<Screen> screens() const override;
  void activateIgnoringOtherApps() override;
  void beep() override;
  std::unique_ptr<ControlWindow> makeControlWindow(std::string_view layoutName) override;
  AlertPanel* alertPanel() override;
  // Pango in the desktop's interface font family (GTK's "gtk-font-name"), and gdk-pixbuf.
  const TextLayout* textLayout() const override;
  const ImageInfo* imageInfo() const override;
  // gdk-pixbuf.
  const ImageDecoder* imageDecoder() const override;

  DefaultsStore& defaults() const { return defaults_; }
  bool layerShell() const { return surfaces_ == Surfaces::LayerShell; }
  bool overlayHiddenWhenLocked() const { return overlayHiddenWhenLocked_; }
  // Whether a compositing manager runs (windows with an alpha channel show what lies below).
  bool isComposited() const;

  void windowMade(GtkPlatformWindow* window);
  void windowDestroyed(GtkPlatformWindow* window);

  // A window gained or lost the keyboard focus: once none of the windows has it any more,
  // kApplicationDidResignActiveNotification is posted (a move of the focus between two of the
  // windows posts nothing).
  void windowFocusChanged();

  // The root window's property changes reach here (internal).
  void rootPropertyChanged(unsigned long atom);

 private:
  void screensChanged();

  DefaultsStore& defaults_;
  Surfaces surfaces_;
  bool overlayHiddenWhenLocked_;
  std::vector<GtkPlatformWindow*> windows_;
  std::vector<sigc::connection> connections_;
  unsigned long workareaAtom_ = 0;
  bool active_ = false;
  sigc::connection focusCheck_;
  mutable std::unique_ptr<TextLayout> textLayout_;
  mutable std::unique_ptr<ImageInfo> imageInfo_;
  mutable std::unique_ptr<ImageDecoder> imageDecoder_;
};

}  // namespace tw
