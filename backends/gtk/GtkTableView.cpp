#include "backends/gtk/GtkTableView.h"

#include <glibmm/main.h>

#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backends/gtk/SwatchCellRenderer.h"

namespace tw {

// --- a list model that asks the data source for the rows it shows --------------------------
//
// A GtkListStore holds a copy of every cell and is filled row by row, each row a signal the
// tree view answers by measuring it: 400,000 rows took minutes. This model holds nothing but
// the row count; the tree view (in fixed-height mode) asks only for the rows it draws.

namespace {

struct SourceModel {
  GObject parent;
  TableDataSource* source;
  const std::vector<TableColumn>* columns;
  int rows;
  gint stamp;
  GdkRGBA background;
};

struct SourceModelClass {
  GObjectClass parent;
};

void sourceModelInterface(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(SourceModel, source_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, sourceModelInterface))

void source_model_init(SourceModel* model) {
  model->source = nullptr;
  model->columns = nullptr;
  model->rows = 0;
  model->stamp = g_random_int();
  model->background = GdkRGBA{1, 1, 1, 1};
}

void source_model_class_init(SourceModelClass*) {}

SourceModel* asModel(GtkTreeModel* model) {
  return reinterpret_cast<SourceModel*>(model);
}

int rowOf(GtkTreeIter* iter) {
  return GPOINTER_TO_INT(iter->user_data);
}

bool setIter(SourceModel* model, GtkTreeIter* iter, int row) {
  if (row < 0 || row >= model->rows) {
    iter->stamp = 0;
    return false;
  }
  iter->stamp = model->stamp;
  iter->user_data = GINT_TO_POINTER(row);
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return true;
}

// A flat list. Iters are row numbers, so they do not persist across a change of the rows.
GtkTreeModelFlags modelFlags(GtkTreeModel*) {
  return GTK_TREE_MODEL_LIST_ONLY;
}

// The columns: one text per table column, then the row's text colour and its swatch colour.
gint columnCount(GtkTreeModel* model) {
  return static_cast<gint>(asModel(model)->columns->size()) + 2;
}

GType columnType(GtkTreeModel* model, gint index) {
  return index >= columnCount(model) - 2 ? GDK_TYPE_RGBA : G_TYPE_STRING;
}

gboolean iterFromPath(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  if (gtk_tree_path_get_depth(path) != 1) return FALSE;
  return setIter(asModel(model), iter, gtk_tree_path_get_indices(path)[0]);
}

GtkTreePath* pathOf(GtkTreeModel*, GtkTreeIter* iter) {
  return gtk_tree_path_new_from_indices(rowOf(iter), -1);
}

void valueOf(GtkTreeModel* tree, GtkTreeIter* iter, gint column, GValue* value) {
  SourceModel* model = asModel(tree);
  int row = rowOf(iter);
  if (column == columnCount(tree) - 1) {
    // The swatch shows the colour as it is.
    g_value_init(value, GDK_TYPE_RGBA);
    Colour c = model->source && row < model->rows ? model->source->swatchColour(row)
                                                  : Colour::rgb(0, 0, 0);
    GdkRGBA rgba{c.red, c.green, c.blue, 1};
    g_value_set_boxed(value, &rgba);
    return;
  }
  if (column == columnCount(tree) - 2) {
    g_value_init(value, GDK_TYPE_RGBA);
    Colour background =
        Colour::rgb(model->background.red, model->background.green, model->background.blue);
    Colour c = model->source && row < model->rows
                   ? model->source->textColour(row).readableOn(background)
                   : Colour::rgb(0, 0, 0);
    GdkRGBA rgba{c.red, c.green, c.blue, c.alpha};
    g_value_set_boxed(value, &rgba);
    return;
  }
  g_value_init(value, G_TYPE_STRING);
  if (!model->source || row >= model->rows) return;
  std::string text = model->source->objectValue((*model->columns)[column].identifier, row);
  // GTK wants valid UTF-8; the texts come from calendar files.
  g_value_take_string(value, g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
}

gboolean iterNext(GtkTreeModel* model, GtkTreeIter* iter) {
  return setIter(asModel(model), iter, rowOf(iter) + 1);
}

gboolean iterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
  return setIter(asModel(model), iter, rowOf(iter) - 1);
}

gboolean iterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
  if (parent) return FALSE;
  return setIter(asModel(model), iter, 0);
}

gboolean iterHasChild(GtkTreeModel*, GtkTreeIter*) {
  return FALSE;
}

gint iterChildCount(GtkTreeModel* model, GtkTreeIter* iter) {
  return iter ? 0 : asModel(model)->rows;
}

gboolean iterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  if (parent) return FALSE;
  return setIter(asModel(model), iter, n);
}

gboolean iterParent(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) {
  return FALSE;
}

void sourceModelInterface(GtkTreeModelIface* iface) {
  iface->get_flags = modelFlags;
  iface->get_n_columns = columnCount;
  iface->get_column_type = columnType;
  iface->get_iter = iterFromPath;
  iface->get_path = pathOf;
  iface->get_value = valueOf;
  iface->iter_next = iterNext;
  iface->iter_previous = iterPrevious;
  iface->iter_children = iterChildren;
  iface->iter_has_child = iterHasChild;
  iface->iter_n_children = iterChildCount;
  iface->iter_nth_child = iterNthChild;
  iface->iter_parent = iterParent;
}

// Up to this many rows more or fewer are told to the tree view one by one; beyond it the tree
// view takes the model afresh, in one step.
constexpr int kLargestSignalledChange = 256;
// Up to this many rows that stay are told to have changed one by one (a tree view's accessible
// keeps the texts it has handed out until then); a longer table is taken afresh, in one step,
// which drops those texts all at once and costs less than signalling every row.
constexpr int kLargestChangedRows = 4096;

}  // namespace

struct GtkTableView::Impl {
  explicit Impl(const std::vector<TableColumn>& columns) : columns(columns) {
    model = static_cast<SourceModel*>(g_object_new(source_model_get_type(), nullptr));
    model->columns = &this->columns;
    const int colourColumn = static_cast<int>(columns.size());
    const int swatchColourColumn = colourColumn + 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // A swatch column draws its colour and keeps its text as the accessible name.
      auto* renderer = columns[i].swatch ? Gtk::manage(new SwatchCellRenderer())
                                         : Gtk::manage(new Gtk::CellRendererText());
      // A text wider than its column ends in an ellipsis where it is cut.
      renderer->property_ellipsize() = Pango::ELLIPSIZE_END;
      auto* column = Gtk::manage(new Gtk::TreeViewColumn(columns[i].title));
      column->pack_start(*renderer, true);
      gtk_tree_view_column_add_attribute(column->gobj(), GTK_CELL_RENDERER(renderer->gobj()),
                                         "text", static_cast<int>(i));
      gtk_tree_view_column_add_attribute(column->gobj(), GTK_CELL_RENDERER(renderer->gobj()),
                                         "foreground-rgba",
                                         columns[i].swatch ? swatchColourColumn : colourColumn);
      column->set_resizable(true);
      column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
      column->set_fixed_width(columns[i].width);
      tree.append_column(*column);
      if (columns[i].swatch) swatchColumn = column;
    }
    // Every row as tall as the first: nothing is measured row by row.
    tree.set_fixed_height_mode(true);
    tree.set_headers_visible(true);
    attach();
    scrolled.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scrolled.add(tree);
    tree.signal_row_activated().connect(
        [this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn* column) {
          // Enter on a row (or a reader's "activate" on the swatch) presses the row's swatch in a
          // table that has one and no other double action.
          if (swatchColumn && (column == swatchColumn || !doubleAction) && !path.empty())
            pressSwatch(path[0]);
          else if (doubleAction)
            doubleAction();
        });
    if (swatchColumn) {
      tree.signal_button_press_event().connect(
          [this](GdkEventButton* event) {
            if (event->type != GDK_BUTTON_PRESS || event->button != 1 ||
                event->window != gtk_tree_view_get_bin_window(tree.gobj()))
              return false;
            Gtk::TreeModel::Path path;
            Gtk::TreeViewColumn* column = nullptr;
            int cellX = 0, cellY = 0;
            if (tree.get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path,
                                     column, cellX, cellY) &&
                column == swatchColumn && !path.empty())
              pressSwatch(path[0]);
            return false;  // the tree view selects the row and takes the focus as ever
          },
          false);
      tree.signal_key_press_event().connect(
          [this](GdkEventKey* event) {
            const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
            if (modifiers != 0 ||
                (event->keyval != GDK_KEY_space && event->keyval != GDK_KEY_KP_Space))
              return false;
            Gtk::TreeModel::Path path;
            Gtk::TreeViewColumn* column = nullptr;
            tree.get_cursor(path, column);
            if (path.empty()) return false;
            pressSwatch(path[0]);
            return true;
          },
          false);
    }
    tree.signal_style_updated().connect([this] {
      readBackground();
      tree.queue_draw();
    });
    readBackground();
    tree.get_selection()->signal_changed().connect([this] {
      if (!quiet && selectionAction) selectionAction();
    });
    overlay.add(scrolled);
    emptyLabel.set_no_show_all(true);
    emptyLabel.set_halign(Gtk::ALIGN_CENTER);
    emptyLabel.set_valign(Gtk::ALIGN_CENTER);
    emptyLabel.get_style_context()->add_class("dim-label");
    overlay.add_overlay(emptyLabel);
    overlay.show_all();
  }

  void showEmptyText() {
    emptyLabel.set_text(emptyText);
    emptyLabel.set_visible(!emptyText.empty() && model->rows == 0);
  }
  // The swatch's action runs once GTK has finished with the event (the row is selected by then):
  // the action may open a modal window.
  void pressSwatch(int row) {
    pendingSwatch.disconnect();
    pendingSwatch = Glib::signal_idle().connect([this, row] {
      if (swatchAction && row < model->rows) swatchAction(row);
      return false;
    });
  }

  ~Impl() {
    pendingSwatch.disconnect();
    gtk_tree_view_set_model(tree.gobj(), nullptr);
    g_object_unref(model);
  }

  void attach() { gtk_tree_view_set_model(tree.gobj(), GTK_TREE_MODEL(model)); }

  // The theme's background of views (light or dark); white when the theme names none.
  void readBackground() {
    GdkRGBA rgba{1, 1, 1, 1};
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(tree.gobj()));
    if (!gtk_style_context_lookup_color(style, "theme_base_color", &rgba) || rgba.alpha == 0)
      rgba = GdkRGBA{1, 1, 1, 1};
    model->background = rgba;
  }

  int selectedRow() const {
    GtkTreeSelection* selection =
        gtk_tree_view_get_selection(const_cast<GtkTreeView*>(tree.gobj()));
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, nullptr, &iter)) return -1;
    return rowOf(&iter);
  }

  void reload() {
    quiet = true;
    int selected = selectedRow();
    int old = model->rows;
    int count = source ? source->numberOfRows() : 0;
    GtkTreeModel* treeModel = GTK_TREE_MODEL(model);
    ++model->stamp;  // the rows may all have changed: iters made before are stale
    if (std::abs(count - old) > kLargestSignalledChange ||
        std::min(old, count) > kLargestChangedRows) {
      // In one step: the tree view counts the rows again and reads only those it shows.
      GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree.gobj()));
      double position = vertical ? gtk_adjustment_get_value(vertical) : 0;
      gtk_tree_view_set_model(tree.gobj(), nullptr);
      model->rows = count;
      attach();
      if (vertical) gtk_adjustment_set_value(vertical, position);
    } else {
      // The rows at the end come or go; every row shown is drawn again from the source.
      for (int row = old; row > count; --row) {
        model->rows = row - 1;
        GtkTreePath* path = gtk_tree_path_new_from_indices(row - 1, -1);
        gtk_tree_model_row_deleted(treeModel, path);
        gtk_tree_path_free(path);
      }
      for (int row = old; row < count; ++row) {
        model->rows = row + 1;
        GtkTreeIter iter;
        setIter(model, &iter, row);
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_model_row_inserted(treeModel, path, &iter);
        gtk_tree_path_free(path);
      }
      model->rows = count;
      // The rows that stay may hold other texts now. The tree view draws them afresh anyway,
      // but its accessible keeps the texts it handed out until told the row changed: without
      // this a screen reader reads the titles of before the re-read.
      const int kept = std::min(old, count);
      for (int row = 0; row < kept; ++row) {
        GtkTreeIter iter;
        setIter(model, &iter, row);
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_model_row_changed(treeModel, path, &iter);
        gtk_tree_path_free(path);
      }
      tree.queue_draw();
    }
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree.gobj());
    if (selected >= 0 && selected < count) {
      GtkTreePath* path = gtk_tree_path_new_from_indices(selected, -1);
      gtk_tree_selection_select_path(selection, path);
      gtk_tree_path_free(path);
    }
    quiet = false;
    showEmptyText();
  }

  std::vector<TableColumn> columns;
  SourceModel* model = nullptr;
  Gtk::TreeView tree;
  Gtk::ScrolledWindow scrolled;
  TableDataSource* source = nullptr;
  std::function<void()> doubleAction;
  std::function<void()> selectionAction;
  std::function<void(int)> swatchAction;
  Gtk::TreeViewColumn* swatchColumn = nullptr;
  sigc::connection pendingSwatch;
  Gtk::Overlay overlay;
  Gtk::Label emptyLabel;
  std::string emptyText;
  bool quiet = false;  // the program changes the rows or the selection
};

GtkTableView::GtkTableView(const std::vector<TableColumn>& columns)
    : impl_(std::make_unique<Impl>(columns)) {}

GtkTableView::~GtkTableView() = default;

void GtkTableView::setDataSource(TableDataSource* source) {
  impl_->source = source;
  impl_->model->source = source;
  reloadData();
}

void GtkTableView::reloadData() {
  impl_->reload();
}

int GtkTableView::numberOfRows() const {
  return impl_->model->rows;
}

int GtkTableView::selectedRow() const {
  return impl_->selectedRow();
}

void GtkTableView::setDoubleAction(std::function<void()> action) {
  impl_->doubleAction = std::move(action);
}

void GtkTableView::setSelectionAction(std::function<void()> action) {
  impl_->selectionAction = std::move(action);
}

void GtkTableView::setSwatchAction(std::function<void(int row)> action) {
  impl_->swatchAction = std::move(action);
}

void GtkTableView::selectRow(int row) {
  impl_->quiet = true;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(impl_->tree.gobj());
  if (row >= 0 && row < numberOfRows()) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_selection_select_path(selection, path);
    gtk_tree_path_free(path);
  } else {
    gtk_tree_selection_unselect_all(selection);
  }
  impl_->quiet = false;
}

void GtkTableView::setEmptyText(std::string text) {
  impl_->emptyText = std::move(text);
  impl_->showEmptyText();
}

Colour GtkTableView::background() const {
  const GdkRGBA& rgba = impl_->model->background;
  return Colour::rgb(rgba.red, rgba.green, rgba.blue);
}

Gtk::Widget& GtkTableView::widget() {
  return impl_->overlay;
}

}  // namespace tw
