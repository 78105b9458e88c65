#include "panels/TodoPanel.h"

#include <algorithm>
#include <cmath>

#include "calendar/CalendarColours.h"
#include "preferences/PreferenceKeys.h"

namespace tw {

namespace {
// Entry i belongs to priority value i + 1, the same offset rowColours uses to index textColour_.
constexpr std::string_view kRowColourKeys[] = {kTodoPriority1Colour, kTodoPriority2Colour,
                                               kTodoPriority3Colour, kTodoPriority4Colour};
}  // namespace

TodoPanel::TodoPanel(PanelHost& host, DefaultsStore& defaults, PanelDataSource& source)
    : Panel(host, defaults), source_(source) {
  interItemVerticalGap_ = 1.0f;
  placeAtSavedOrDefault(Corner::FinishLine);
  updateTextColour();
  setBackgroundColour(defaults.colourForKey(kTodoPanelBackground).value_or(Colour::white(1, 0.8)));
  // Clamped while still a long long, so the cast to int cannot lose bits; -5 becomes 0.
  setCycleTime(static_cast<int>(
      std::clamp<long long>(defaults.integerForKey(kTodoCycleTimeValue), 0, 1 << 30)));
}

TodoPanel::~TodoPanel() = default;

std::string_view TodoPanel::rectPreferenceKey() const {
  return kTodoPanelFrame;
}

void TodoPanel::setTextColour(int index, std::optional<Colour> colour) {
  if (index < 0 || index > 3) return;
  textColour_[index] = std::move(colour);
}

void TodoPanel::updateTextColour() {
  usesFixedTextColour_ = defaults().boolForKey(kFixedTextColour);
  // Cleared first, so a priority with no stored colour ends up unfilled rather than keeping its
  // earlier colour.
  for (auto& colour : textColour_) colour.reset();
  if (usesFixedTextColour_) {
    for (int i = 0; i < 4; ++i) {
      if (auto colour = defaults().colourForKey(kRowColourKeys[i])) setTextColour(i, *colour);
    }
  }
  needsDisplay();
  setOpacity(defaults().floatForKey(kTodoPanelOpacity));
}

void TodoPanel::setTodos() {
  std::vector<std::shared_ptr<TodoRow>> rows;
  for (const auto& todo : source_.getTodos()) {
    if (todo) rows.push_back(std::make_shared<TodoRow>(todo));
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return TodoRow::before(*a, *b); });
  setItemsArray(Items(rows.begin(), rows.end()));
  layoutItems();
  needsDisplay();
}

float TodoPanel::lineHeight() const {
  // Zero stands for not yet measured; later calls reuse the stored height.
  if (lineHeight_ < 0.1f) lineHeight_ = textLayout().defaultLineHeight(textAttributes());
  return lineHeight_;
}

Size TodoPanel::minSize() const {
  return {70, 3 * lineHeight() + 10};
}

void TodoPanel::layoutItems() {
  TextAttributes attributes = textAttributes();
  priorityColumnWidth_ = std::ceil(textLayout().lineWidth("3", attributes));
  float lh = lineHeight();
  float textWidth = bounds().width - 9 - priorityColumnWidth_;
  for (const auto& row : itemsArray_) {
    auto& item = static_cast<TodoRow&>(*row);
    float t = textLayout().wrappedHeight(item.string(), textWidth, attributes);
    // A title shows at most two lines.
    if (t > 2 * lh + 3) t = 2 * lh + 2;
    // With a line height of 15, a three-line title of 45 exceeds 33 and is cut to 32; the row
    // becomes 36 high, or 51 with a due date.
    item.setHeight(t + (item.hasDueDate() ? lh : 0) + 4);
  }
  sumHeights();
}

void TodoPanel::drawLinesForImage(PanelPage& page) {
  int count = static_cast<int>(itemsArray_.size());
  // The loop increments before placing, so this is the row before the first one drawn: with 5
  // rows, 2 starts at row 3, while 4 wraps to row 0.
  lastDrawnItem_ = firstItemIndex_;
  // A page after the list's end (or past a shorter list) starts again at the first row.
  if (firstItemIndex_ == -1 || firstItemIndex_ >= count - 1) lastDrawnItem_ = -1;
  float width = page.size.width, top = page.size.height, previous = 1.0f;
  for (;;) {
    ++lastDrawnItem_;
    if (lastDrawnItem_ >= count) {
      lastDrawnItem_ = -1;
      return;
    }
    float h = itemsArray_[lastDrawnItem_]->height();
    // The origin is at the bottom, so rows are stacked by lowering top: on a page 100 high, rows
    // of 20 and 30 start at 79 and 48.
    top = top - previous - h;
    if (!placeRow(page, lastDrawnItem_, {1, top, width - 3, h})) return;
    previous = interItemVerticalGap_;
  }
}

TodoPanel::RowColours TodoPanel::rowColours(const TodoRow& item, bool selected,
                                            bool deselected) const {
  RowColours colours{Colour::white(1), std::nullopt, std::nullopt};
  if (usesFixedTextColour_) {
    if (const auto& fixed = textColour_[item.priorityValue() - 1]) {
      Colour b = *fixed;
      b.space = Colour::Space::Calibrated;
      colours.background = b;
      // Dark or saturated rows take white text; light, pale ones a darker text of their hue.
      if (!(b.brightness() < 0.66 || b.saturation() > 0.5)) {
        // Brightness is at least 0.66 here, so the subtraction stays positive: 0.9 gives 0.4.
        colours.text = Colour::hsb(b.hue(), b.saturation(), b.brightness() - 0.5, b.alpha);
      }
    }
  } else if (auto calendar = item.calendarColours()) {
    colours.text = calendar->hourTextColour();
    colours.background = calendar->borderColour();
  } else {
    colours.background = CalendarColours::borderColourDefault();
  }
  if (selected) {
    colours.text = colours.text.highlightWithLevel(0.25);
  } else if (deselected) {
    colours.text = colours.text.shadowWithLevel(0.5);
    if (colours.background) colours.background = colours.background->shadowWithLevel(0.5);
  }
  // Checked last, so that contrast is judged on the highlighted or dimmed colours actually drawn.
  const Colour under = colours.background ? colours.background->withAlpha(1) : pageUnder();
  const ReadableText readable = ReadableText::on(colours.text, under, under, rowBackdrop());
  colours.text = readable.text;
  colours.halo = readable.halo;
  return colours;
}

}  // namespace tw
