// GradientQuad fades, its 8-bit read-back, ColorChanger's blend and GradientSprite.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/gradient_quad.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "fx/color_changer.h"
#include "fx/fx_fixture.h"
#include "fx/gradient_quad.h"

namespace {

using eng::Color;
using fx_test::FxTest;

// Compares channel by channel, so a failure names the channel that is off. The tolerance is for
// blended values; colours at the end of a fade are compared exactly elsewhere.
void ExpectNear(const Color& a, const Color& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.r, b.r, eps);
  EXPECT_NEAR(a.g, b.g, eps);
  EXPECT_NEAR(a.b, b.b, eps);
  EXPECT_NEAR(a.a, b.a, eps);
}

class GradientTest : public FxTest {
 protected:
  // The colours are set before a frame has run, so the start step finds them in place. The mesh is
  // looked at after that first frame.
  GradientQuad* MakeQuad(Color top, Color bottom) {
    auto* o = eng::Object::Create("Backdrop");
    auto* q = o->AddComponent<GradientQuad>();
    q->topColor = top;
    q->bottomColor = bottom;
    return q;
  }
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};

TEST_F(GradientTest, StartPaintsTheEdgesAndFadesLinearlyOverOneSecond) {
  GradientQuad* q = MakeQuad(kRed, kBlue);
  Frames(1);
  ASSERT_TRUE(q->mesh);
  const eng::GradientQuad* mesh = q->mesh.get();
  EXPECT_EQ(mesh->topLeft, kRed);
  EXPECT_EQ(mesh->topRight, kRed);
  EXPECT_EQ(mesh->bottomLeft, kBlue);
  EXPECT_EQ(mesh->bottomRight, kBlue);
  EXPECT_EQ(q->newTopColor, kRed);

  q->SetColor(kGreen, kWhite);
  Frames(30, 1.0 / 60);  // t = 0.5
  // Halfway from red (1, 0, 0) to green (0, 1, 0) is (0.5, 0.5, 0). Vertices 1 and 3 carry the top
  // colour, 0 and 2 the bottom one, where blue to white gives (0.5, 0.5, 1).
  ExpectNear(q->VertexColor(1), {0.5f, 0.5f, 0, 1});
  ExpectNear(q->VertexColor(3), {0.5f, 0.5f, 0, 1});
  ExpectNear(q->VertexColor(0), {0.5f, 0.5f, 1, 1});
  EXPECT_TRUE(q->shouldUpdate);
  // This makes 61 frames since SetColor, one more than the second needs, so rounding in the summed
  // frame times cannot leave the fade just short of its end.
  Frames(31);
  EXPECT_FALSE(q->shouldUpdate);
  EXPECT_EQ(q->VertexColor(1), kGreen);
  EXPECT_EQ(q->VertexColor(2), kWhite);
  // Once the fade ends, topColor holds the colour that was faded to, ready to be the start of the
  // next one.
  EXPECT_EQ(q->topColor, kGreen);
}

TEST_F(GradientTest, ASecondFadeStartsFromTheColoursOnScreenAndLastsAFullSecond) {
  GradientQuad* q = MakeQuad(kRed, kRed);
  Frames(1);
  q->SetColor(kBlue, kBlue);
  Frames(30);  // halfway: (0.5, 0, 0.5)
  q->SetColor(kGreen, kGreen);
  // Calling SetColor in mid-fade moves topColor to the blend now shown, so the picture does not
  // jump back to red.
  ExpectNear(q->topColor, {0.5f, 0, 0.5f, 1});
  Frames(30);  // halfway from the shown colour to green
  // Halfway from (0.5, 0, 0.5) to (0, 1, 0) is (0.25, 0.5, 0.25).
  ExpectNear(q->VertexColor(1), {0.25f, 0.5f, 0.25f, 1});
  Frames(29);
  // 59 frames after the second call the fade is still running. Had it kept the first fade's clock,
  // it would have ended after 30.
  EXPECT_TRUE(q->shouldUpdate);
  Frames(2);
  EXPECT_FALSE(q->shouldUpdate);
  EXPECT_EQ(q->VertexColor(1), kGreen);
}

TEST_F(GradientTest, SameColoursAndLongFrames) {
  GradientQuad* q = MakeQuad(kRed, kBlue);
  Frames(1);
  q->SetColor(kRed, kBlue);
  // A fade between equal colours still takes its whole second, and the blend must give back
  // exactly the same red on all of these frames.
  for (int i = 0; i < 59; ++i) {
    Frames(1);
    EXPECT_EQ(q->VertexColor(1), kRed);
  }
  Frames(2);
  EXPECT_FALSE(q->shouldUpdate);

  // One frame longer than the fade completes it at once.
  q->SetColor(kGreen, kWhite);
  // The step of 1.5 s takes the progress past 1. Without a clamp the colour would run on beyond
  // green instead of stopping there.
  Frames(1, 1.5);
  EXPECT_FALSE(q->shouldUpdate);
  EXPECT_EQ(q->VertexColor(1), kGreen);
  EXPECT_EQ(q->VertexColor(0), kWhite);
}

TEST_F(GradientTest, AFadeAskedForBeforeTheFirstFrameIsKept) {
  GradientQuad* q = MakeQuad(kRed, kBlue);
  // No start step has run yet. When it does, it must not paint the initial red and blue over the
  // fade already asked for.
  q->SetColor(kGreen, kGreen);
  Frames(61);
  EXPECT_EQ(q->VertexColor(1), kGreen);
  EXPECT_EQ(q->VertexColor(0), kGreen);
}

TEST_F(GradientTest, GetColorClampsAndRoundsHalfToEven) {
  struct Case {
    float in;
    uint8_t out;
  };
  // 0.5 * 255 = 127.5 (the one exact halfway case) goes to 128; out of range clamps.
  const Case cases[] = {{0.f, 0}, {1.f, 255}, {-0.3f, 0}, {1.7f, 255}, {0.5f, 128}, {0.2f, 51}, {0.0999f, 25}};
  GradientQuad* q = MakeQuad(kWhite, kWhite);
  Frames(1);
  for (const Case& c : cases) {
    // Index 1 reads the top-left corner, so writing there feeds the conversion directly. For
    // example 0.0999 * 255 = 25.47 gives 25, and 1.7 is cut to 1 and gives 255.
    q->mesh->topLeft = {c.in, c.in, c.in, c.in};
    EXPECT_EQ(q->GetColor(1), (Color32{c.out, c.out, c.out, c.out})) << c.in;
  }
  // There are four corners, 0 to 3; an index beyond them gives a default colour instead of reading
  // past the mesh.
  EXPECT_EQ(q->GetColor(7), Color32{});
}

TEST_F(GradientTest, ColorChangerBlendsBothTargetsAndClamps) {
  auto* o = eng::CreateUIObject("Tinted", nullptr);
  auto* image = o->AddComponent<eng::Image>();
  auto* sprite = o->AddComponent<eng::SpriteRenderer>();
  auto* cc = o->AddComponent<ColorChanger>();
  cc->startColor = kRed;
  cc->endColor = kBlue;
  // With the automatic start off, the colours change through Apply alone and the expected values
  // do not depend on time.
  cc->isAutoStart = false;
  Frames(1);
  struct Case {
    float p;
    Color want;
  };
  // At 0.25 the result is three quarters red and one quarter blue. Progress below 0 or above 1
  // gives the plain end colours.
  for (const Case& c : {Case{-0.5f, kRed}, Case{0.f, kRed}, Case{0.25f, {0.75f, 0, 0.25f, 1}}, Case{1.7f, kBlue}}) {
    cc->Apply(c.p);
    ExpectNear(image->color, c.want);
    ExpectNear(sprite->color, c.want);
  }
}

TEST_F(GradientTest, ColorChangerPlaysAsATweenAndColoursNothingWithoutTargets) {
  auto* o = eng::CreateUIObject("Tinted", nullptr);
  auto* image = o->AddComponent<eng::Image>();
  auto* cc = o->AddComponent<ColorChanger>();
  cc->startColor = kWhite;
  cc->endColor = {0, 0, 0, 1};
  Frames(31);  // the 31st frame writes the progress of 30 frames
  ExpectNear(image->color, {0.5f, 0.5f, 0.5f, 1}, 1e-3f);
  Frames(40);
  EXPECT_TRUE(cc->IsComplete());
  EXPECT_EQ(image->color, (Color{0, 0, 0, 1}));

  auto* bare = eng::Object::Create("Bare");
  auto* none = bare->AddComponent<ColorChanger>();
  // This object has neither an image nor a sprite renderer. The tween must still run to its end,
  // leaving both references empty and logging no error.
  Frames(70);
  EXPECT_TRUE(none->IsComplete());
  EXPECT_FALSE(none->material);
  EXPECT_FALSE(none->graphic);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GradientTest, GradientSpriteTakesItsRendererAndIgnoresColours) {
  auto* o = eng::Object::Create("Sprite");
  auto* r = o->AddComponent<eng::SpriteRenderer>();
  r->color = kGreen;
  auto* g = o->AddComponent<GradientSprite>();
  Frames(1);
  EXPECT_EQ(g->render.get(), r);
  EXPECT_EQ(g->duration, 3.f);
  g->SetTopColor(kRed);
  g->SetBottomColor(kBlue);
  // 200 frames are about 3.3 s, longer than the duration of 3, so the renderer's green is checked
  // after a full run would have ended.
  Frames(200);
  EXPECT_EQ(r->color, kGreen);
}

}  // namespace
