// TodoPanel: the panel of open todos, by priority, due date and title, coloured by calendar
// or by priority.
#pragma once

#include <array>
#include <optional>

#include "base/DefaultsStore.h"
#include "panels/Panel.h"
#include "panels/PanelDataSource.h"
#include "panels/TodoRow.h"

namespace tw {

class TodoPanel : public Panel {
 public:
  // Placed at the saved rectangle (or the default place, the bottom corner on the finish line's
  // side), coloured from the preferences and cycling; the rows come with setTodos.
  explicit TodoPanel(PanelHost& host, DefaultsStore& defaults = DefaultsStore::Global(),
                     PanelDataSource& source = PanelDataSource::Global());
  ~TodoPanel() override;

  // Row colour of priority value index + 1 (index 0 to 3); none clears it.
  void setTextColour(int index, std::optional<Colour> colour);
  const std::optional<Colour>& textColour(int index) const { return textColour_.at(index); }
  bool usesFixedTextColour() const { return usesFixedTextColour_; }
  // Reads "Fixed text colour", the four priority colours and the opacity again.
  void updateTextColour();
  // Takes the data source's todos, in order.
  void setTodos();

  std::string scriptTextItem() const override { return "todos"; }
  Size minSize() const override;
  float priorityColumnWidth() const { return priorityColumnWidth_; }
  float lineHeight() const;

  // A row's text colour and fill as the page painter draws it.
  // The text reaches the readable contrast on the row's fill, or on the panel's background
  // where the row is not filled, as the page shows (ReadableText over rowBackdrop()).
  struct RowColours {
    Colour text;
    std::optional<Colour> background;  // none: the row is not filled
    std::optional<Colour> halo;        // around the text where no text colour reads
  };
  RowColours rowColours(const TodoRow& item, bool selected, bool deselected) const;

 protected:
  std::string_view rectPreferenceKey() const override;
  // setTodoListItemRectsFromWidth: titles of at most two lines, a due-date line when due.
  void layoutItems() override;
  void drawLinesForImage(PanelPage& page) override;
  void drawPage(const PanelPage& page, GraphicsContext& context) override;

 private:
  float priorityColumnWidth_ = 0;
  bool usesFixedTextColour_ = false;
  std::array<std::optional<Colour>, 4> textColour_;
  mutable float lineHeight_ = 0;
  PanelDataSource& source_;
};

}  // namespace tw
