#include "ui/TextMeasurementMemo.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

// Answers from the text and every attribute (so that a mixed-up key shows as a wrong answer),
// counting what it was asked.
class CountingLayout : public TextLayout {
 public:
  float lineWidth(std::string_view text, const TextAttributes& a) const override {
    ++measured;
    return static_cast<float>(text.size()) * a.fontSize + (a.bold ? 1000 : 0) +
           static_cast<float>(a.fontFamily.size()) * 100000 +
           static_cast<float>(a.alignment) * 0.25f;
  }
  float wrappedHeight(std::string_view text, float width, const TextAttributes& a) const override {
    ++measured;
    return lineWidth(text, a) / width + 7;
  }
  float defaultLineHeight(const TextAttributes& a) const override {
    ++measured;
    return a.fontSize * 1.25f + (a.bold ? 1 : 0);
  }
  mutable int measured = 0;
};

TEST(TextMeasurementMemoTest, AnswersAsTheLayoutDoesAndMeasuresEachTextOnce) {
  CountingLayout layout;
  TextMeasurementMemo memo(layout);
  TextAttributes plain, bold, bigger, family, right, red;
  bold.bold = true;
  bigger.fontSize = 13;
  family.fontFamily = "Serif";
  right.alignment = TextAttributes::Alignment::Right;
  red.colour = Colour::rgb(1, 0, 0, 1);
  struct Ask {
    const char* what;
    std::string text;
    float width;  // 0: one line
    TextAttributes attributes;
  };
  // The family's length leads its part of the key: "ab" + "c" and "a" + "bc" are two entries.
  TextAttributes familyAb;
  familyAb.fontFamily = "ab";
  TextAttributes familyA;
  familyA.fontFamily = "a";
  const Ask asks[] = {
      {"plain", "in 2 hours", 0, plain},        {"bold", "in 2 hours", 0, bold},
      {"size", "in 2 hours", 0, bigger},        {"family", "in 2 hours", 0, family},
      {"alignment", "in 2 hours", 0, right},    {"wrapped", "in 2 hours", 40, plain},
      {"other width", "in 2 hours", 41, plain}, {"family and text", "c", 0, familyAb},
      {"split elsewhere", "bc", 0, familyA},    {"empty text", "", 0, plain},
  };
  const auto answer = [](const TextLayout& l, const Ask& ask) {
    return ask.width > 0 ? l.wrappedHeight(ask.text, ask.width, ask.attributes)
                         : l.lineWidth(ask.text, ask.attributes);
  };
  for (int round = 0; round < 3; ++round)
    for (const Ask& ask : asks) EXPECT_EQ(answer(memo, ask), answer(layout, ask)) << ask.what;
  // Each once by the memo (in the first round), each three times by the comparisons above.
  EXPECT_EQ(layout.measured, 10 + 3 * 10 + /* wrapped heights ask lineWidth too */ 2 * 4);
  EXPECT_EQ(memo.size(), 10u);
  // The colour does not shape text: the red text is the plain one's entry.
  const int before = layout.measured;
  EXPECT_EQ(memo.lineWidth("in 2 hours", red), layout.lineWidth("in 2 hours", plain));
  EXPECT_EQ(memo.defaultLineHeight(bold), 16);
  EXPECT_EQ(memo.defaultLineHeight(bold), 16);
  EXPECT_EQ(layout.measured, before + 1 + 1);
}

TEST(TextMeasurementMemoTest, HoldsAtMostTwoGenerationsAndKeepsWhatIsAskedAgain) {
  CountingLayout layout;
  TextMeasurementMemo memo(layout, 4);
  TextAttributes attributes;
  const auto ask = [&](int n) { return memo.lineWidth("text " + std::to_string(n), attributes); };
  for (int n = 0; n < 100; ++n) {
    ask(n);
    ASSERT_LE(memo.size(), 8u);
  }
  EXPECT_EQ(layout.measured, 100);
  // Texts 96..99 fill the newer generation and 92..95 are the older one.
  int before = layout.measured;
  for (int n = 96; n < 100; ++n) ask(n);
  ask(95);
  EXPECT_EQ(layout.measured, before);
  ask(91);
  EXPECT_EQ(layout.measured, before + 1);
  // One asked again between new ones stays while they pass through.
  for (int n = 100; n < 200; ++n) {
    ask(n);
    before = layout.measured;
    EXPECT_EQ(ask(99), 7 * 12);
    ASSERT_EQ(layout.measured, before) << "after text " << n;
  }
}

}  // namespace
}  // namespace tw
