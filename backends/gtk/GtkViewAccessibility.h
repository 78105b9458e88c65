// GtkViewAccessibility: the accessible object (ATK, which the AT-SPI bridge publishes) of a GTK
// view host whose view describes its own elements: one child object per element, kept in step
// with the view and announced as children added and removed, names and descriptions changed.
// GTK makes it only when an assistive technology asks for the host's accessible, and the view
// is followed only from the first time its children are asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/AccessibleChangeTracker.h"

typedef struct _AtkObject AtkObject;
typedef struct _GtkWidget GtkWidget;

namespace tw {

class AccessibleContent;
class GtkViewHost;
struct AccessibleNode;

class GtkViewAccessibility {
 public:
  // Makes GTK use this accessible for the host's widget class (once, before its first one).
  static void installFor(GtkWidget* widget);

  GtkViewAccessibility(AtkObject* accessible, GtkViewHost& host);
  ~GtkViewAccessibility();
  GtkViewAccessibility(const GtkViewAccessibility&) = delete;
  GtkViewAccessibility& operator=(const GtkViewAccessibility&) = delete;

  // The host's view changed (another one, or none): the children go, the new view's come.
  void viewChanged();
  // The host widget is being destroyed; the accessible may live on with no children.
  void hostGone();

  // For the accessible objects (backends/gtk/GtkViewAccessibility.cpp).
  int childCount(const std::string& parent);
  AtkObject* child(const std::string& parent, int index);
  int indexOf(const std::string& id) const;
  const AccessibleNode* node(const std::string& id) const;
  // The element's place in the widget's coordinates (origin top left), or of the widget's
  // window or the screen.
  bool extents(const std::string& id, int coordinateType, int& x, int& y, int& width,
               int& height) const;
  bool activate(const std::string& id);
  std::string viewName() const;

 private:
  // Starts following the view's changes (the first time children are asked for).
  void follow();
  void stopFollowing();
  // A renewal soon: several changes within it are compared once.
  void scheduleUpdate(double delay);
  void update();
  AtkObject* objectFor(const std::string& id, const std::string& parent);
  AccessibleContent* content() const;

  AtkObject* accessible_;
  GtkViewHost* host_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  AccessibleContent* followed_ = nullptr;
  AccessibleChangeTracker tracker_;
  // The child objects of each parent ("" for the host's), in the order of tracker_.nodes().
  std::map<std::string, std::vector<AtkObject*>> children_;
  std::map<std::string, AtkObject*> objects_;
  bool primed_ = false;  // the view's first description was taken
  unsigned int updateSource_ = 0;
  double updateAt_ = 0;
};

}  // namespace tw
