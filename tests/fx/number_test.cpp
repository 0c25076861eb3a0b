// Count-ups on texts (restart, equal ends, separators) and digit rows (object counts, alignment).
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "fx/fx_fixture.h"
#include "fx/sprite_font_renderer.h"
#include "fx/vx_animation.h"

namespace {

using fx_test::FxTest;
using Style = VxAnimation::NumberStyle;

// The sign does not count as a digit when grouping: -999 gets no comma, and -1234567 splits into
// 1, 234 and 567 behind the minus.
TEST(NumberFormat, PlainAndGrouped) {
  struct Case {
    long long v;
    Style style;
    const char* want;
  };
  const Case cases[] = {
      {0, Style::Comma, "0"},          {999, Style::Comma, "999"},       {1000, Style::Comma, "1,000"},
      {12345, Style::Comma, "12,345"}, {12345, Style::None, "12345"},    {-1234567, Style::Comma, "-1,234,567"},
      {-999, Style::Comma, "-999"},    {100000, Style::Comma, "100,000"}, {2147483647, Style::Comma, "2,147,483,647"},
  };
  for (const Case& c : cases) EXPECT_EQ(VxAnimation::FormatNumber(c.v, c.style), c.want) << c.v;
}

class CountUp : public FxTest {
 protected:
  // Builds a new canvas on every call, so two texts made in one test share no parent.
  eng::Text* MakeText() {
    auto* canvas = eng::CreateCanvas("Canvas");
    return eng::CreateUIObject("Score", canvas)->AddComponent<eng::Text>();
  }
};

TEST_F(CountUp, CountsToTheEndWithSeparators) {
  eng::Text* t = MakeText();
  VxAnimation::Instance()->AnimateNumber(t, 0, 12345, 1.f, Style::Comma, 0.f);
  Frames(1);
  EXPECT_NE(t->text, "12,345");
  // 66 frames in all, a little over the one-second count, so the last write has happened.
  Frames(65);
  EXPECT_EQ(t->text, "12,345");
  // Finished counts stay registered until the next call for that text.
  EXPECT_EQ(VxAnimation::Instance()->tweens.size(), 1u);
}

TEST_F(CountUp, ANewCountStopsTheOldOneAndBeginsAtItsOwnStart) {
  eng::Text* t = MakeText();
  VxAnimation* va = VxAnimation::Instance();
  va->AnimateNumber(t, 0, 1000, 1.f, Style::None, 0.f);
  Frames(30);
  // Reading the text back as a number works because this count has no separators; std::stoi would
  // stop at the comma and read "1,000" as 1.
  const int shown = std::stoi(t->text);
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 1000);
  va->AnimateNumber(t, 5000, 5000, 1.f, Style::None, 0.f);
  EXPECT_EQ(std::stoi(t->text), shown);  // the old count's last text stays until the new one writes
  // Equal ends write that value on every update for the whole second.
  for (int i = 0; i < 59; ++i) {
    // The text is spoiled before each frame, so a frame without a write would show up as "x".
    // Comparing with "5000" alone would also pass on a value left from an earlier frame.
    t->text = "x";
    Frames(1);
    EXPECT_EQ(t->text, "5000") << i;
  }
  Frames(10);
  EXPECT_EQ(t->text, "5000");
  // The second count took the first one's place in the list; one text does not gather several
  // entries.
  EXPECT_EQ(va->tweens.size(), 1u);
}

TEST_F(CountUp, LargeValuesAreExactAndDownwardCountsWork) {
  eng::Text* t = MakeText();
  // Near 2^31 neighbouring floats lie 128 apart, so a count carried in float would end on
  // 2,147,483,648 instead of this value.
  VxAnimation::Instance()->AnimateNumber(t, 2147483000, 2147483647, 0.5f, Style::Comma, 0.f);
  Frames(40);
  EXPECT_EQ(t->text, "2,147,483,647");
  // The count goes down through zero, so neither a falling range nor a negative end may be treated
  // as an error or cut off.
  VxAnimation::Instance()->AnimateNumber(t, 10, -5, 0.5f, Style::None, 0.f);
  Frames(40);
  EXPECT_EQ(t->text, "-5");
}

TEST_F(CountUp, BigIntegersAreWrittenAtOnceAndBadTextIsRefused) {
  eng::Text* t = MakeText();
  VxAnimation* va = VxAnimation::Instance();
  va->AnimateNumber(t, 0, 100, 1.f, Style::None, 0.f);
  Frames(10);
  // Thirty digits do not fit in 64 bits, so the string is put on the text directly, with no count
  // and no commas even though Comma is asked for. The running count is killed first, or its next
  // update would overwrite the long number.
  va->AnimateNumber(t, "0", "123456789012345678901234567890", 1.f, Style::Comma, 0.f);
  EXPECT_EQ(t->text, "123456789012345678901234567890");
  Frames(70);  // the killed count never writes again
  EXPECT_EQ(t->text, "123456789012345678901234567890");
  // A direct write registers nothing, and the killed count's entry is gone too.
  EXPECT_TRUE(va->tweens.empty());
  va->AnimateNumber(t, "0", "-007", 1.f, Style::None, 0.f);
  // No frame has run since the call, so this value was also written at once. The leading zeros are
  // dropped and the sign is kept.
  EXPECT_EQ(t->text, "-7");
  va->AnimateNumber(t, "0", "12a", 1.f, Style::None, 0.f);
  // A string that is not a whole number leaves the text as it was and logs an error, the single
  // one counted for this test.
  EXPECT_EQ(t->text, "-7");
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CountUp, ADestroyedTextEndsItsCount) {
  eng::Text* t = MakeText();
  VxAnimation::Instance()->AnimateNumber(t, 0, 100, 1.f, Style::None, 0.f);
  Frames(5);
  eng::Destroy(t->object());
  // The count had 55 frames left when its text was destroyed. Running past its end checks that it
  // does not go on writing to the dead text.
  Frames(70);
  eng::Text* other = MakeText();
  VxAnimation::Instance()->AnimateNumber(other, 0, 1, 0.1f, Style::None, 0.f);
  EXPECT_EQ(VxAnimation::Instance()->tweens.size(), 1u);  // the dead entry was pruned
}

class DigitRow : public FxTest {
 protected:
  // An image row has to live under a canvas as a UI object; a sprite row is made of plain objects.
  // The sprites are added in the order 0 to 9 because the digit's value is the index into
  // numberSprites.
  SpriteFontRenderer* Make(SpriteFontRenderer::FontRenderMode mode, float width = 40.f) {
    eng::Object* parent = mode == SpriteFontRenderer::FontRenderMode::UIImage ? eng::CreateCanvas("Canvas")
                                                                             : eng::Object::Create("Parent");
    eng::Object* o = mode == SpriteFontRenderer::FontRenderMode::UIImage ? eng::CreateUIObject("Row", parent)
                                                                        : eng::Object::Create("Row", parent);
    auto* r = o->AddComponent<SpriteFontRenderer>();
    r->mode = mode;
    for (int d = 0; d < 10; ++d) r->numberSprites.push_back({"Sprites/digit_" + std::to_string(d), {width, 60.f}});
    return r;
  }
  // Collects the local x of the digit centres in list order, which runs from the leading digit on
  // the left to the units on the right.
  static std::vector<float> Xs(SpriteFontRenderer* r) {
    std::vector<float> xs;
    for (auto& o : r->numberList) xs.push_back(o->transform().localPosition().x);
    return xs;
  }
};

TEST_F(DigitRow, DigitObjectsFollowTheDigitCount) {
  using Mode = SpriteFontRenderer::FontRenderMode;
  for (Mode mode : {Mode::Sprite, Mode::UIImage}) {
    SpriteFontRenderer* r = Make(mode);
    // Zero still shows one digit. Splitting a number by dividing until nothing is left would give
    // none here.
    r->SetNumber(0, 3);
    ASSERT_EQ(r->numberList.size(), 1u);
    r->SetNumber(123, 3);
    ASSERT_EQ(r->numberList.size(), 3u);
    eng::Object* first = r->numberList[0].get();
    // Going from 123 to 7 shortens the list at once, but the spare objects stay children until the
    // frame ends, so childCount is right only after a frame.
    r->SetNumber(7, 3);
    Frames(1);  // removed digits go at the end of the frame
    EXPECT_EQ(r->numberList.size(), 1u);
    EXPECT_EQ(r->object()->childCount(), 1u);
    // The first digit object is kept and given a new sprite instead of being made again, so
    // pointers to digits that remain stay good.
    EXPECT_EQ(r->numberList[0].get(), first);
    r->SetNumber(1000, 3);
    EXPECT_EQ(r->object()->childCount(), 4u);
    for (auto& o : r->numberList) EXPECT_EQ(o->name(), "Number");
    if (mode == Mode::Sprite) {
      auto* sr = r->numberList[3]->GetComponent<eng::SpriteRenderer>();
      ASSERT_NE(sr, nullptr);
      EXPECT_EQ(sr->sortingOrder, 3);
      // For 1000 the leading 1 is at index 0 and the last 0 at index 3.
      EXPECT_EQ(sr->sprite.texture, "Sprites/digit_0");
      EXPECT_EQ(r->numberList[0]->GetComponent<eng::SpriteRenderer>()->sprite.texture, "Sprites/digit_1");
    } else {
      auto* img = r->numberList[0]->GetComponent<eng::Image>();
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(img->texture, "Sprites/digit_1");
      // The image takes the width of its digit sprite, 40 here.
      EXPECT_FLOAT_EQ(r->numberList[0]->transform().size().x, 40.f);
    }
  }
}

TEST_F(DigitRow, AlignmentPlacesTheRow) {
  using Mode = SpriteFontRenderer::FontRenderMode;
  struct Case {
    int align;
    std::vector<float> xs;  // digit centres for three digits of width 40, gap 5
  };
  // The row is 3 * 40 + 2 * 5 = 130 wide with centres 45 apart. Align 0 starts at the origin, so
  // the first centre is 20; align 1 shifts by half the width, 20 - 65 = -45; align 2 by all of it,
  // 20 - 130 = -110. The unknown value 7 is laid out like 0.
  const Case cases[] = {{0, {20, 65, 110}}, {1, {-45, 0, 45}}, {2, {-110, -65, -20}}, {7, {20, 65, 110}}};
  for (Mode mode : {Mode::Sprite, Mode::UIImage})
    for (const Case& c : cases) {
      SpriteFontRenderer* r = Make(mode);
      r->charSpace = 5.f;
      r->align = c.align;
      r->SetNumber(482, 0);
      // No frame is needed before reading the positions: SetNumber lays the digits out before it
      // returns.
      const auto xs = Xs(r);
      ASSERT_EQ(xs.size(), 3u);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-3f) << "align " << c.align << " digit " << i;
    }
}

TEST_F(DigitRow, AScaledParentDoesNotChangeTheLayout) {
  SpriteFontRenderer* r = Make(SpriteFontRenderer::FontRenderMode::Sprite);
  r->object()->parent()->transform().localScale = glm::vec3(2.f);
  r->align = 1;
  r->charSpace = 5.f;
  r->SetNumber(482, 0);
  // The layout is in the row's own units, so the first centre is -45 as under an unscaled parent.
  // Measuring in world units would bring the factor 2 in.
  EXPECT_NEAR(Xs(r)[0], -45.f, 1e-3f);
  EXPECT_EQ(r->transform().localScale, glm::vec3(1.f));
}

TEST_F(DigitRow, TemplateChildrenGoAtCreationAndNegativesAreRefused) {
  auto* o = eng::Object::Create("Row");
  eng::Object::Create("Old1", o);
  eng::Object::Create("Old2", o);
  auto* r = o->AddComponent<SpriteFontRenderer>();
  // Children that were there before are removed while the component is being added, without
  // waiting for a frame, so they cannot mix with the digits made later.
  EXPECT_EQ(o->childCount(), 0u);
  r->numberSprites = SpriteFontRenderer::DefaultDigits();
  r->SetNumber(42, 0);
  EXPECT_EQ(o->childCount(), 2u);
  // A negative number is refused as a whole: the two digits of 42 stay and one error is logged.
  r->SetNumber(-3, 0);
  EXPECT_EQ(o->childCount(), 2u);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
