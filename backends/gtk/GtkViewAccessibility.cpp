/*
 * Presents the elements that a host's view describes to screen readers, as ATK objects beneath the
 * host widget's accessible. That accessible owns a bridge, which keeps one object per element id
 * and an ordered list of children per parent id; the empty id stands for the host itself. Elements
 * are built when a reader first asks for children; from then on a change of the content leads,
 * after a short wait, to a comparison whose differences go out as ATK signals. An element object
 * holds its id and a pointer to the bridge, looks up the rest when asked, and reports itself
 * defunct once that pointer is cleared. The host must call hostGone before it goes, as the bridge
 * keeps its address.
 */
#include "backends/gtk/GtkViewAccessibility.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <cmath>
#include <limits>

#include "backends/gtk/GtkViewHost.h"
#include "base/Clocks.h"
#include "ui/AccessibleContent.h"
#include "ui/View.h"

namespace tw {

namespace {

// How long after a change of the view its elements are compared: the changes of one moment
// (a re-read, a frame of movement) are told together.
constexpr double kUpdateDelay = 0.1;

// --- the host's accessible: a widget accessible with the view's elements as children --------

struct TwViewAccessible {
  // GObject casts rely on the parent instance being the first member.
  GtkWidgetAccessible parent;
  // Owned by this object: made in initialize, deleted in finalize. It stays null for a widget that
  // is not a GtkViewHost, so each use checks it.
  GtkViewAccessibility* bridge;
};

struct TwViewAccessibleClass {
  GtkWidgetAccessibleClass parent;
};

G_DEFINE_TYPE(TwViewAccessible, tw_view_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

GtkViewHost* hostOf(AtkObject* accessible) {
  // The widget is null once it has been destroyed, while a reader may still hold the accessible.
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (!widget) return nullptr;
  return dynamic_cast<GtkViewHost*>(Glib::wrap(widget, false));
}

// The parent class is initialized first; the bridge then registers itself with the host from its
// constructor.
void viewAccessibleInitialize(AtkObject* accessible, gpointer data) {
  ATK_OBJECT_CLASS(tw_view_accessible_parent_class)->initialize(accessible, data);
  auto* self = reinterpret_cast<TwViewAccessible*>(accessible);
  if (GtkViewHost* host = hostOf(accessible))
    self->bridge = new GtkViewAccessibility(accessible, *host);
}

void viewAccessibleFinalize(GObject* object) {
  auto* self = reinterpret_cast<TwViewAccessible*>(object);
  // Deleting the bridge clears the owner of the elements that readers still hold, so this has to
  // come before the parent's finalize frees the instance.
  delete self->bridge;
  self->bridge = nullptr;
  G_OBJECT_CLASS(tw_view_accessible_parent_class)->finalize(object);
}

// The empty id asks for the top level. The question also makes the bridge start following the
// view, so the first call may build the elements.
gint viewAccessibleChildCount(AtkObject* accessible) {
  auto* self = reinterpret_cast<TwViewAccessible*>(accessible);
  return self->bridge ? self->bridge->childCount("") : 0;
}

AtkObject* viewAccessibleChild(AtkObject* accessible, gint index) {
  auto* self = reinterpret_cast<TwViewAccessible*>(accessible);
  AtkObject* child = self->bridge ? self->bridge->child("", index) : nullptr;
  // ref_child hands its caller a reference, while the bridge's child() only lends the pointer;
  // without the extra one the reader's unref would free an element still listed.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// A name set on the widget's accessible wins; the view's own name is used only when that one is
// missing or empty.
const gchar* viewAccessibleName(AtkObject* accessible) {
  const gchar* given = ATK_OBJECT_CLASS(tw_view_accessible_parent_class)->get_name(accessible);
  if (given && *given) return given;
  auto* self = reinterpret_cast<TwViewAccessible*>(accessible);
  if (!self->bridge) return given;
  // Kept on the object, so that the text outlives the call.
  std::string name = self->bridge->viewName();
  if (name.empty()) return given;
  // Storing the new copy frees the one before it, so a returned pointer holds until the next call
  // that gets this far.
  g_object_set_data_full(G_OBJECT(accessible), "tw-view-name", g_strdup(name.c_str()), g_free);
  return static_cast<const gchar*>(g_object_get_data(G_OBJECT(accessible), "tw-view-name"));
}

void tw_view_accessible_init(TwViewAccessible* self) {
  self->bridge = nullptr;
}

void tw_view_accessible_class_init(TwViewAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = viewAccessibleFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = viewAccessibleInitialize;
  atk->get_n_children = viewAccessibleChildCount;
  atk->ref_child = viewAccessibleChild;
  atk->get_name = viewAccessibleName;
}

// --- one element: a cell, a panel's list or one of its rows ---------------------------------

struct TwElementAccessible {
  AtkObject parent;
  GtkViewAccessibility* owner;  // none once the host's accessible has gone
  // On the heap because GObject allocates and frees the instance without running C++ constructors
  // or destructors: init makes the string, finalize deletes it.
  std::string* id;
};

struct TwElementAccessibleClass {
  AtkObjectClass parent;
};

// Declared ahead because the type macro below names both functions before they are defined.
void elementComponent(AtkComponentIface* iface);
void elementAction(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(TwElementAccessible, tw_element_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, elementComponent)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, elementAction))

TwElementAccessible* asElement(gpointer object) {
  return reinterpret_cast<TwElementAccessible*>(object);
}

// Looks the description up by id on each call, so an element answers from the tracker's latest
// state. The result is null when the owner has been cleared or the tracker no longer knows the id;
// callers must handle that.
const AccessibleNode* nodeOf(gpointer object) {
  TwElementAccessible* self = asElement(object);
  return self->owner ? self->owner->node(*self->id) : nullptr;
}

void elementFinalize(GObject* object) {
  delete asElement(object)->id;
  G_OBJECT_CLASS(tw_element_accessible_parent_class)->finalize(object);
}

const gchar* elementName(AtkObject* object) {
  const AccessibleNode* node = nodeOf(object);
  // The text belongs to the node and is only lent; an element without a node answers with an empty
  // text, not null.
  return node ? node->name.c_str() : "";
}

const gchar* elementDescription(AtkObject* object) {
  const AccessibleNode* node = nodeOf(object);
  return node ? node->description.c_str() : "";
}

gint elementChildCount(AtkObject* object) {
  TwElementAccessible* self = asElement(object);
  return self->owner ? self->owner->childCount(*self->id) : 0;
}

AtkObject* elementChild(AtkObject* object, gint index) {
  TwElementAccessible* self = asElement(object);
  AtkObject* child = self->owner ? self->owner->child(*self->id, index) : nullptr;
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint elementIndex(AtkObject* object) {
  TwElementAccessible* self = asElement(object);
  return self->owner ? self->owner->indexOf(*self->id) : -1;
}

// The parent class makes the set and the caller takes it over. An element without a node gets the
// defunct state and none of those below.
AtkStateSet* elementStates(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(tw_element_accessible_parent_class)->ref_state_set(object);
  const AccessibleNode* node = nodeOf(object);
  if (!node) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  atk_state_set_add_state(states, ATK_STATE_ENABLED);
  atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  atk_state_set_add_state(states, ATK_STATE_VISIBLE);
  // An element with an empty rectangle counts as visible but not showing: 120 by 0 fails the test,
  // 120 by 18 passes.
  if (node->extents.width > 0 && node->extents.height > 0)
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  // A list with rows leaves the focus to them; an empty list has no row to take it and so is
  // focusable itself.
  if (node->role != AccessibleNode::Role::List || node->children.empty())
    atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
  if (node->focused) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  return states;
}

void tw_element_accessible_init(TwElementAccessible* self) {
  self->owner = nullptr;
  self->id = new std::string;
}

void tw_element_accessible_class_init(TwElementAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = elementFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = elementName;
  atk->get_description = elementDescription;
  atk->get_n_children = elementChildCount;
  atk->ref_child = elementChild;
  atk->get_index_in_parent = elementIndex;
  atk->ref_state_set = elementStates;
}

void elementExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType type) {
  TwElementAccessible* self = asElement(component);
  // extents() leaves its outputs alone when it fails, so these zeros are the answer for an element
  // that has gone.
  int ex = 0, ey = 0, ew = 0, eh = 0;
  if (self->owner) self->owner->extents(*self->id, type, ex, ey, ew, eh);
  if (x) *x = ex;
  if (y) *y = ey;
  if (width) *width = ew;
  if (height) *height = eh;
}

// Focus requests from a reader are refused; the focus state reported comes from the view's
// description alone.
gboolean elementGrabFocus(AtkComponent*) {
  return FALSE;
}

void elementComponent(AtkComponentIface* iface) {
  iface->get_extents = elementExtents;
  iface->grab_focus = elementGrabFocus;
}

gint elementActionCount(AtkAction* action) {
  const AccessibleNode* node = nodeOf(action);
  return node && node->activatable ? 1 : 0;
}

const gchar* elementActionName(AtkAction* action, gint index) {
  return index == 0 && elementActionCount(action) > 0 ? "activate" : nullptr;
}

// TRUE means that the action was queued, not that it ran: the element may be gone before the main
// loop gets to it.
gboolean elementDoAction(AtkAction* action, gint index) {
  TwElementAccessible* self = asElement(action);
  if (index != 0 || !self->owner) return FALSE;
  // Run from the main loop, not inside the reader's call: the action may close windows.
  struct Request {
    // Weak, so that a queued request does not keep the element alive. It must be initialized and
    // cleared explicitly, and stay at one address between, hence the heap allocation.
    GWeakRef element;
  };
  auto* request = new Request;
  g_weak_ref_init(&request->element, self);
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* request = static_cast<Request*>(data);
        // Yields a strong reference or null. The reference keeps the element alive through
        // activate(), which may remove it from the bridge.
        if (gpointer object = g_weak_ref_get(&request->element)) {
          TwElementAccessible* element = asElement(object);
          // Checked again, since the owner may have been cleared between the request and this
          // moment.
          if (element->owner) element->owner->activate(*element->id);
          g_object_unref(object);
        }
        g_weak_ref_clear(&request->element);
        delete request;
        return G_SOURCE_REMOVE;
      },
      request);
  return TRUE;
}

void elementAction(AtkActionIface* iface) {
  iface->get_n_actions = elementActionCount;
  iface->get_name = elementActionName;
  iface->do_action = elementDoAction;
}

AtkRole roleOf(AccessibleNode::Role role) {
  switch (role) {
    case AccessibleNode::Role::List:
      return ATK_ROLE_LIST;
    case AccessibleNode::Role::ListItem:
      return ATK_ROLE_LIST_ITEM;
    case AccessibleNode::Role::Cell:
      break;
  }
  // A cell is read as a button: a name, a description and one action.
  return ATK_ROLE_PUSH_BUTTON;
}

}  // namespace

// The accessible type belongs to the widget class, not to one widget, so it is set once, on the
// class of the first widget passed. It has to be in place before that widget's accessible is
// created.
void GtkViewAccessibility::installFor(GtkWidget* widget) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(widget), tw_view_accessible_get_type());
}

GtkViewAccessibility::GtkViewAccessibility(AtkObject* accessible, GtkViewHost& host)
    : accessible_(accessible), host_(&host) {
  host_->setAccessibility(this);
}

GtkViewAccessibility::~GtkViewAccessibility() {
  // Cancels the timer, which holds a pointer to this object, and detaches the elements before the
  // members go.
  stopFollowing();
  if (host_) host_->setAccessibility(nullptr);
}

// After this the destructor no longer calls into the host, and content() returns null.
void GtkViewAccessibility::hostGone() {
  stopFollowing();
  host_ = nullptr;
}

// Asked afresh each time, because the host may show another view by now. Null without a host,
// without a view, or when the view offers no accessible content.
AccessibleContent* GtkViewAccessibility::content() const {
  View* view = host_ ? host_->view() : nullptr;
  return view ? view->accessibleContent() : nullptr;
}

std::string GtkViewAccessibility::viewName() const {
  AccessibleContent* shown = content();
  return shown ? shown->accessibleName() : std::string();
}

// Cheap to call when nothing changed, so childCount() and child() begin with it. A different
// content drops the old elements and builds those of the new one at once.
void GtkViewAccessibility::follow() {
  AccessibleContent* shown = content();
  if (followed_ == shown) return;
  stopFollowing();
  // Set before update() runs: update() compares it with content() and would otherwise turn to
  // viewChanged().
  followed_ = shown;
  if (!followed_) return;
  // The handler may outlive this object (a view that moved on to another host keeps it until
  // that host's reader asks): it does nothing once this object has gone.
  std::weak_ptr<bool> alive = alive_;
  followed_->setAccessibleChangeHandler([this, alive] {
    if (alive.lock()) scheduleUpdate(kUpdateDelay);
  });
  update();
}

void GtkViewAccessibility::stopFollowing() {
  if (updateSource_) g_source_remove(updateSource_);
  updateSource_ = 0;
  // The view followed may be on its way out (its host forgets it as it is destroyed): it is not
  // touched here, its handler does nothing once this object has gone.
  followed_ = nullptr;
  // A reader may hold its own reference and keep an element alive past this unref. With the owner
  // cleared first, such an element answers as defunct and does not reach back into the bridge.
  for (auto& [id, object] : objects_) {
    asElement(object)->owner = nullptr;
    g_object_unref(object);
  }
  objects_.clear();
  children_.clear();
  // Tracker and flag start over together, so the next view's first description fills the lists
  // without being announced as additions.
  tracker_ = AccessibleChangeTracker();
  primed_ = false;
}

void GtkViewAccessibility::viewChanged() {
  if (!followed_ && objects_.empty()) return;  // nobody has asked yet
  // The old children go as one change, the new view's come when asked for.
  std::vector<AtkObject*> old = children_[""];
  // stopFollowing() drops the bridge's references; these extra ones keep the old children valid
  // for the signals below.
  for (AtkObject* object : old) g_object_ref(object);
  stopFollowing();
  // From the last to the first, so that each index is still right for a reader that removes as it
  // listens: three children go as 2, 1, 0.
  for (int index = static_cast<int>(old.size()) - 1; index >= 0; --index) {
    atk_object_notify_state_change(old[index], ATK_STATE_DEFUNCT, TRUE);
    g_signal_emit_by_name(accessible_, "children-changed::remove", index, old[index]);
    g_object_unref(old[index]);
  }
  if (!host_) return;
  follow();
  // follow() has built the elements silently, so the additions are announced here, in ascending
  // order.
  for (int index = 0; index < childCount(""); ++index)
    g_signal_emit_by_name(accessible_, "children-changed::add", index, child("", index));
}

// Keeps at most one timer, the earliest asked for. With one due at 5.05, a call at 5.00 with delay
// 0.1 asks for 5.10 and changes nothing; with delay 0.02 it asks for 5.02 and replaces the timer.
void GtkViewAccessibility::scheduleUpdate(double delay) {
  const double at = currentTime() + delay;
  if (updateSource_) {
    if (updateAt_ <= at) return;
    g_source_remove(updateSource_);
  }
  updateAt_ = at;
  updateSource_ = g_timeout_add(
      static_cast<guint>(std::ceil(std::max(delay, 0.0) * 1000)),
      [](gpointer data) -> gboolean {
        auto* self = static_cast<GtkViewAccessibility*>(data);
        // Cleared before update(), which may schedule the next run; with the old id in place that
        // call would take this spent timer for a pending one.
        self->updateSource_ = 0;
        self->update();
        return G_SOURCE_REMOVE;
      },
      this);
}

// Makes the element and, for a list, its rows. The tracker must already hold the new description,
// since role and rows are read from it. The caller enters the result in its parent's list; the
// rows are entered here, without signals of their own.
AtkObject* GtkViewAccessibility::objectFor(const std::string& id, const std::string& parent) {
  const AccessibleNode* described = tracker_.find(id);
  auto* object =
      static_cast<TwElementAccessible*>(g_object_new(tw_element_accessible_get_type(), nullptr));
  object->owner = this;
  *object->id = id;
  AtkObject* atk = ATK_OBJECT(object);
  atk_object_set_role(atk, roleOf(described ? described->role : AccessibleNode::Role::Cell));
  atk_object_set_parent(atk, parent.empty() ? accessible_ : objects_[parent]);
  // Stored before the rows are made, because each row looks its parent up here. The map keeps the
  // reference from g_object_new; the lists in children_ only borrow the pointers.
  objects_[id] = atk;
  // A list that comes brings its rows.
  if (described) {
    std::vector<AtkObject*> rows;
    for (const auto& row : described->children) rows.push_back(objectFor(row.id, id));
    if (!rows.empty()) children_[id] = std::move(rows);
  }
  return atk;
}

// The focused element's id in a description ("" for none).
std::string focusedIn(const std::vector<AccessibleNode>& nodes) {
  for (const auto& node : nodes) {
    // Depth first, and a node comes before its children: a focused list wins over a focused row
    // inside it.
    if (node.focused) return node.id;
    std::string row = focusedIn(node.children);
    if (!row.empty()) return row;
  }
  return {};
}

void GtkViewAccessibility::update() {
  AccessibleContent* shown = content();
  // The content was replaced: only the pointers are compared, and the old content is not touched.
  if (shown != followed_) {
    viewChanged();
    return;
  }
  if (!followed_) return;
  // The first description of a view is what the reader finds when it asks: nothing to announce.
  const bool first = !primed_;
  primed_ = true;
  // Copied now, because the tracker's update on the next line replaces the nodes it is read from.
  const std::string focusedBefore = focusedIn(tracker_.nodes());
  AccessibleChanges changes = tracker_.update(followed_->accessibleNodes(), currentTime());
  auto parentObject = [this](const std::string& parent) {
    return parent.empty() ? accessible_ : objects_[parent];
  };
  // Removals come before additions, and each index applies to the list as the earlier steps left
  // it: after taking 1 from A, B, C, number 1 is C.
  for (const auto& removed : changes.removed) {
    auto& list = children_[removed.parent];
    if (removed.index < 0 || removed.index >= static_cast<int>(list.size())) continue;
    AtkObject* object = list[removed.index];
    list.erase(list.begin() + removed.index);
    if (!first)
      g_signal_emit_by_name(parentObject(removed.parent), "children-changed::remove", removed.index,
                            object);
    // The object and its rows are no more: a reader that still holds them finds them defunct.
    std::vector<std::string> gone{removed.id};
    // The row ids are copied before anything is released, since each id lives inside its row
    // object.
    for (AtkObject* row : children_[removed.id]) gone.push_back(*asElement(row)->id);
    children_.erase(removed.id);
    for (const auto& id : gone) {
      auto found = objects_.find(id);
      if (found == objects_.end()) continue;
      // The owner goes first, so a reader that answers the signal by asking for the states finds
      // the element defunct.
      asElement(found->second)->owner = nullptr;
      atk_object_notify_state_change(found->second, ATK_STATE_DEFUNCT, TRUE);
      g_object_unref(found->second);
      objects_.erase(found);
    }
  }
  for (const auto& added : changes.added) {
    AtkObject* object = objectFor(added.id, added.parent);
    auto& list = children_[added.parent];
    // An index beyond the end appends: 5 in a list of two becomes 2. The element is in the list
    // before the signal, so a reader that asks for it at once gets it.
    const int index = std::min<int>(added.index, static_cast<int>(list.size()));
    list.insert(list.begin() + index, object);
    if (!first)
      g_signal_emit_by_name(parentObject(added.parent), "children-changed::add", index, object);
  }
  // Only the property is announced; the reader fetches the new text through elementName, which
  // reads the updated node.
  for (const auto& id : changes.renamed)
    if (auto found = objects_.find(id); found != objects_.end())
      g_object_notify(G_OBJECT(found->second), "accessible-name");
  for (const auto& id : changes.redescribed)
    if (auto found = objects_.find(id); found != objects_.end())
      g_object_notify(G_OBJECT(found->second), "accessible-description");
  // The keyboard's focus moved: the element that lost it and the one that has it say so.
  const std::string focusedNow = focusedIn(tracker_.nodes());
  if (focusedNow != focusedBefore && !first) {
    // An element removed above is no longer in the map, so its loss of focus is not reported
    // separately.
    if (auto found = objects_.find(focusedBefore); found != objects_.end())
      atk_object_notify_state_change(found->second, ATK_STATE_FOCUSED, FALSE);
    if (auto found = objects_.find(focusedNow); found != objects_.end())
      atk_object_notify_state_change(found->second, ATK_STATE_FOCUSED, TRUE);
  }
  // The tracker names the time at which it wants to be asked again, infinity for none. A time
  // already past becomes a delay of 0, still run from the main loop.
  const double due = tracker_.nextDue();
  if (due != std::numeric_limits<double>::infinity())
    scheduleUpdate(std::max(0.0, due - currentTime()));
}

int GtkViewAccessibility::childCount(const std::string& parent) {
  follow();
  auto found = children_.find(parent);
  return found == children_.end() ? 0 : static_cast<int>(found->second.size());
}

AtkObject* GtkViewAccessibility::child(const std::string& parent, int index) {
  follow();
  auto found = children_.find(parent);
  if (found == children_.end() || index < 0 || index >= static_cast<int>(found->second.size()))
    return nullptr;
  return found->second[index];
}

// Searches every list, as an element does not store its position, which shifts as others come and
// go.
int GtkViewAccessibility::indexOf(const std::string& id) const {
  for (const auto& [parent, list] : children_)
    for (std::size_t i = 0; i < list.size(); ++i)
      if (*asElement(list[i])->id == id) return static_cast<int>(i);
  return -1;
}

const AccessibleNode* GtkViewAccessibility::node(const std::string& id) const {
  return tracker_.find(id);
}

// Returns false and leaves the outputs untouched when the element or the view is gone.
bool GtkViewAccessibility::extents(const std::string& id, int coordinateType, int& x, int& y,
                                   int& width, int& height) const {
  const AccessibleNode* described = node(id);
  View* view = host_ ? host_->view() : nullptr;
  if (!described || !view) return false;
  // View coordinates (origin bottom left) to the widget's (origin top left).
  const Rect frame = view->frame();
  const Rect& r = described->extents;
  const double widgetHeight = host_->get_allocated_height();
  int wx = static_cast<int>(std::lround(frame.x + r.x));
  // The top edge in view terms is y plus height, and the widget counts down from its top: with a
  // widget 300 high, a frame at 0 and an element at y 40, 20 high, the result is 300 - 60 = 240.
  int wy = static_cast<int>(std::lround(widgetHeight - (frame.y + r.y + r.height)));
  width = static_cast<int>(std::lround(r.width));
  height = static_cast<int>(std::lround(r.height));
  GtkWidget* widget = const_cast<GtkWidget*>(GTK_WIDGET(host_->gobj()));
  // Top-level elements have the host as their parent, so widget coordinates already fit them. For
  // a row the list's position is subtracted: a list at 10, 50 and a row at 14, 68 give 4, 18.
  if (coordinateType == ATK_XY_PARENT) {
    // A row's parent is its list.
    for (const auto& [parent, list] : children_) {
      if (parent.empty()) continue;
      for (AtkObject* row : list)
        if (*asElement(row)->id == id) {
          int px = 0, py = 0, pw = 0, ph = 0;
          extents(parent, ATK_XY_PARENT, px, py, pw, ph);
          wx -= px;
          wy -= py;
        }
    }
    x = wx;
    y = wy;
    return true;
  }
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  int tx = wx, ty = wy;
  if (toplevel && toplevel != widget)
    gtk_widget_translate_coordinates(widget, toplevel, wx, wy, &tx, &ty);
  // Only screen coordinates add the window's origin; while the toplevel has no window yet, the
  // position within it is returned.
  if (coordinateType == ATK_XY_SCREEN && toplevel && gtk_widget_get_window(toplevel)) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &ox, &oy);
    tx += ox;
    ty += oy;
  }
  x = tx;
  y = ty;
  return true;
}

// Refuses when the host shows other content than the elements were built from, so a stale id is
// not passed to a different view. The comparison comes before the call, as followed_ may point to
// content that has gone.
bool GtkViewAccessibility::activate(const std::string& id) {
  return followed_ && followed_ == content() && followed_->activateAccessible(id);
}

}  // namespace tw
