/*
 * Shows a data source's rows in a GTK tree view over a list store, which has one text column per
 * table column and a last one for the row's colour. reloadData() pulls the row count, texts and
 * colours from the source and brings the store into line, so drawing reads the store and not the
 * source. The scrolled tree sits in an overlay beneath a label that stands in for missing rows.
 * The quiet flag marks selection changes made by this code and keeps them from the selection
 * action.
 */
#include "platform/gtk/GtkTableView.h"

#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

namespace tw {

struct GtkTableView::Impl {
  explicit Impl(const std::vector<TableColumn>& columns) : columns(columns) {
    texts.resize(columns.size());
    // The store's column types are fixed when it is created, so every column must be in the record
    // before that.
    for (auto& column : texts) record.add(column);
    record.add(colour);
    store = Gtk::ListStore::create(record);
    tree.set_model(store);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      auto* renderer = Gtk::manage(new Gtk::CellRendererText());
      auto* column = Gtk::manage(new Gtk::TreeViewColumn(columns[i].title, *renderer));
      column->add_attribute(renderer->property_text(), texts[i]);
      column->add_attribute(renderer->property_foreground_rgba(), colour);
      column->set_resizable(true);
      // Fixed sizing keeps GTK from measuring rows to find a width; the user can still drag the
      // column wider.
      column->set_fixed_width(columns[i].width);
      column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
      tree.append_column(*column);
    }
    tree.set_headers_visible(true);
    scrolled.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scrolled.add(tree);
    tree.signal_row_activated().connect([this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) {
      if (doubleAction) doubleAction();
    });
    tree.get_selection()->signal_changed().connect([this] {
      if (!quiet && selectionAction) selectionAction();
    });
    overlay.add(scrolled);
    // Keeps show_all() from revealing the label, leaving its visibility to showEmptyText().
    emptyLabel.set_no_show_all(true);
    emptyLabel.set_halign(Gtk::ALIGN_CENTER);
    emptyLabel.set_valign(Gtk::ALIGN_CENTER);
    emptyLabel.get_style_context()->add_class("dim-label");
    overlay.add_overlay(emptyLabel);
    overlay.show_all();
  }

  void showEmptyText() {
    bool shown = !emptyText.empty() && store->children().empty();
    emptyLabel.set_text(emptyText);
    emptyLabel.set_visible(shown);
  }

  std::vector<TableColumn> columns;
  Gtk::TreeModelColumnRecord record;
  std::vector<Gtk::TreeModelColumn<Glib::ustring>> texts;
  Gtk::TreeModelColumn<Gdk::RGBA> colour;
  Glib::RefPtr<Gtk::ListStore> store;
  Gtk::TreeView tree;
  Gtk::ScrolledWindow scrolled;
  // Not owned; with null, reloadData() empties the table.
  TableDataSource* source = nullptr;
  std::function<void()> doubleAction;
  std::function<void()> selectionAction;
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
  reloadData();
}

void GtkTableView::reloadData() {
  // Rows are updated in place and only cells whose value changed are set, so a renewal that
  // changes one text redraws one cell, not the whole table.
  int selected = selectedRow();
  // Erasing or reselecting rows below makes GTK emit "changed", which must not look like a choice
  // by the user.
  impl_->quiet = true;
  TableDataSource* source = impl_->source;
  int count = source ? source->numberOfRows() : 0;
  auto children = impl_->store->children();
  auto iter = children.begin();
  for (int row = 0; row < count; ++row) {
    // A new row's cells hold no values yet (its colour is a null box): set them all.
    const bool fresh = iter == children.end();
    if (fresh) iter = impl_->store->append();
    for (std::size_t i = 0; i < impl_->columns.size(); ++i) {
      std::string text = source->objectValue(impl_->columns[i].identifier, row);
      // GTK wants valid UTF-8; the texts come from calendar files.
      gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
      Glib::ustring value(valid);
      g_free(valid);
      // For a fresh row the test stops at the flag, so the unset cell is never read.
      if (fresh || Glib::ustring((*iter)[impl_->texts[i]]) != value)
        (*iter)[impl_->texts[i]] = value;
    }
    Colour c = source->textColour(row);
    Gdk::RGBA rgba;
    rgba.set_rgba(c.red, c.green, c.blue, c.alpha);
    if (fresh || Gdk::RGBA((*iter)[impl_->colour]) != rgba) (*iter)[impl_->colour] = rgba;
    ++iter;
  }
  while (iter != children.end()) iter = impl_->store->erase(iter);
  // Surplus rows are gone by now: going from 5 rows to 3 erases the last two. The selection is
  // kept by row number, not by content, so row 1 stays selected whatever it now holds, while a
  // former row 4 is not reselected.
  if (selected >= 0 && selected < count)
    impl_->tree.get_selection()->select(Gtk::TreeModel::Path(std::to_string(selected)));
  impl_->quiet = false;
  impl_->showEmptyText();
}

int GtkTableView::numberOfRows() const {
  return static_cast<int>(impl_->store->children().size());
}

int GtkTableView::selectedRow() const {
  auto iter = impl_->tree.get_selection()->get_selected();
  if (!iter) return -1;
  auto path = impl_->store->get_path(iter);
  // The list is flat, so a path has one index, the row number.
  return path.empty() ? -1 : path[0];
}

void GtkTableView::setDoubleAction(std::function<void()> action) {
  impl_->doubleAction = std::move(action);
}

void GtkTableView::setSelectionAction(std::function<void()> action) {
  impl_->selectionAction = std::move(action);
}

// A row out of range, such as -1, clears the selection. Neither case calls the selection action.
void GtkTableView::selectRow(int row) {
  impl_->quiet = true;
  auto selection = impl_->tree.get_selection();
  if (row >= 0 && row < numberOfRows())
    selection->select(Gtk::TreeModel::Path(std::to_string(row)));
  else
    selection->unselect_all();
  impl_->quiet = false;
}

void GtkTableView::setEmptyText(std::string text) {
  impl_->emptyText = std::move(text);
  impl_->showEmptyText();
}

Gtk::Widget& GtkTableView::widget() {
  return impl_->overlay;
}

}  // namespace tw
