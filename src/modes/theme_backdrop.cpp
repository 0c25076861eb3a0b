// Theme pictures kept around the current theme, and the theme-tinted gradient behind them.
#include "modes/theme_backdrop.h"

#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_builder.h"
#include "engine/ui/image.h"
#include "fx/gradient_quad.h"
#include "registry/prefab_pool.h"

// Builds the backdrop behind the scenes from two independent layers: a strip of theme pictures and
// a gradient of three bands. ThemeContainer::SetIndex is the entry to the strip; it creates and
// destroys picture objects around the current index and hangs a PictureEdges child on those that
// carry an Image. Populate then draws a frame around that picture by repeating its border texels.
// GradientBackground::Create builds the three bands with the default sky, and SetColor later hands
// them the stops of another theme from the constant palette.
void PictureEdges::Populate(eng::DrawListBuilder& out, const eng::GraphicDrawState& s) {
  if (texture.empty()) return;
  const eng::Rect r = transform().rect();
  const eng::Color c = DrawColor(s.alpha);
  eng::DrawMesh& mesh = out.AddMesh(texture, s.clip);
  // A texel's width off each border: linear filtering then reads the edge row alone.
  constexpr float kIn = 1e-4f;
  // Columns and rows form a 3 x 3 grid whose middle cell is the picture. A picture 1536 wide at x
  // = 0 with both sides on and a reach of 4000 gives -4000, 0, 1536, 5536; a side that is off
  // collapses to zero width.
  const float x[4] = {r.x - (left ? reach.value() : 0.f), r.x, r.x + r.width, r.x + r.width + (right ? reach.value() : 0.f)};
  // The sky's top row holds stars, which would stretch into streaks: above, the edge fades out
  // into the gradient behind (whose top stop is the sky's colour) instead.
  constexpr float kTopFade = 240.f;
  const float y[4] = {r.y - reach, r.y, r.y + r.height, r.y + r.height + kTopFade};
  const float u[4] = {kIn, kIn, 1.f - kIn, 1.f - kIn};
  const float v[4] = {1.f - kIn, 1.f - kIn, kIn, kIn};  // v runs down the picture
  auto quad = [&](int i, int j, bool stretchU, bool stretchV) {
    const glm::vec2 pos[4] = {eng::ToWorld(s.world, {x[i], y[j]}), eng::ToWorld(s.world, {x[i + 1], y[j]}),
                              eng::ToWorld(s.world, {x[i + 1], y[j + 1]}), eng::ToWorld(s.world, {x[i], y[j + 1]})};
    // Inside the picture's span the texture runs on; outside it holds the edge texel.
    const float u0 = stretchU ? 0.f : u[i], u1 = stretchU ? 1.f : u[i + 1];
    // The v pair is the same at both ends in the outer rows, so the row below repeats the
    // picture's last texel row and the row above its first. Only the middle row runs from 1 down
    // to 0.
    const float v0 = stretchV ? 1.f : v[j], v1 = stretchV ? 0.f : v[j + 1];
    const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const eng::Color top = j == 2 ? c.WithAlpha(0.f) : c;
    // Same corner order as pos: the two lower corners first, then the two upper. Only the row
    // above the picture (j == 2) has transparent upper corners, which makes the fade.
    const eng::Color col[4] = {c, c, top, top};
    eng::AppendQuad(mesh, pos, uv, col);
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1) continue;  // the picture itself
      // An inner picture draws just two quads, below and above. The first picture of the strip
      // adds its left column and so draws five.
      if ((i == 0 && !left) || (i == 2 && !right)) continue;
      quad(i, j, i == 1, j == 1);
    }
}

std::string ThemeContainer::ChildName(int32_t themeIndex) { return "Theme " + std::to_string(themeIndex + 1); }

// Pictures are recognised by child name alone, so a repeated call with the same index leaves the
// living ones untouched. With index 4 and reach 1 it keeps indices 3 to 5, at x = 4608, 6144 and
// 7680; with index 0 only 0 and 1 remain.
void ThemeContainer::SetIndex(int32_t index) {
  const auto& themes = PrefabPool::Instance()->PREFAB_THEMES;
  for (int32_t i = 0; i < kThemes; ++i) {
    eng::Object* child = object()->FindChild(ChildName(i));
    if (i < index - reach || i > index + reach) {
      if (child) {
        eng::DestroyImmediate(child);  // gone now, so its picture counts as unused below
        eng::Resources::UnloadUnusedAssets();
      }
      continue;
    }
    // The template list ends at the last theme found and can hold empty entries before that, so
    // both the size and the entry are checked.
    if (child || i >= static_cast<int32_t>(themes.size()) || !themes[i]) continue;
    eng::Object* made = eng::Instantiate(themes[i], object());
    if (!made) continue;
    // The next call finds the picture by this name; without it the same theme would be
    // instantiated again.
    made->SetName(ChildName(i));
    made->transform().SetLocalPosition({kPictureWidth * static_cast<float>(i), 0.f, 0.f});
    made->transform().localScale = {1.f, 1.f, 1.f};
    made->transform().localEulerAngles = glm::vec3(0.f);
    if (auto* picture = made->GetComponent<eng::Image>()) {
      eng::Object* edges = eng::CreateUIObject("Edges", made);
      edges->transform().StretchToParent();
      auto* e = edges->AddComponent<PictureEdges>();
      // The edges copy the picture's texture and tint once, here. A later change to the Image does
      // not reach them.
      e->texture = picture->texture;
      e->color = picture->color;
      e->raycastTarget = false;
      // Only the two ends of the strip extend sideways; elsewhere the side strips would run over
      // the neighbouring pictures.
      e->left = i == 0;
      e->right = i == kThemes - 1;
    }
  }
}

namespace {
constexpr Color32 C(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

// Index 0 is the default sky; 19 and 20 share the last theme's colours.
constexpr std::array<GradientBackground::Stops, 21> kPalette = {{
    {C(0, 0, 0), C(0, 20, 57), C(0, 100, 141), C(30, 191, 215)},
    {C(58, 0, 31), C(62, 24, 46), C(113, 109, 96), C(140, 135, 119)},
    {C(23, 52, 76), C(70, 109, 121), C(189, 139, 90), C(66, 62, 61)},
    {C(0, 0, 7), C(9, 16, 46), C(104, 134, 154), C(165, 100, 54)},
    {C(16, 28, 68), C(41, 61, 141), C(103, 128, 162), C(112, 57, 38)},
    {C(7, 12, 30), C(55, 71, 137), C(215, 192, 208), C(250, 220, 193)},
    {C(25, 18, 9), C(180, 49, 0), C(242, 114, 15), C(234, 52, 0)},
    {C(10, 30, 80), C(59, 104, 168), C(196, 243, 227), C(189, 167, 130)},
    {C(0, 6, 37), C(39, 79, 112), C(215, 218, 196), C(198, 83, 0)},
    {C(0, 43, 88), C(99, 95, 91), C(191, 114, 47), C(255, 248, 150)},
    {C(6, 27, 71), C(75, 103, 157), C(195, 193, 193), C(221, 170, 111)},
    {C(35, 10, 49), C(115, 19, 48), C(201, 46, 54), C(241, 95, 76)},
    {C(11, 15, 40), C(82, 47, 50), C(194, 71, 47), C(214, 98, 51)},
    {C(3, 10, 69), C(59, 78, 148), C(230, 231, 229), C(218, 117, 54)},
    {C(12, 26, 81), C(37, 64, 162), C(124, 161, 224), C(215, 219, 238)},
    {C(0, 3, 31), C(14, 72, 128), C(153, 183, 223), C(188, 245, 255)},
    {C(0, 0, 8), C(57, 52, 71), C(168, 112, 108), C(244, 102, 54)},
    {C(20, 0, 0), C(93, 4, 0), C(236, 62, 30), C(255, 119, 53)},
    {C(25, 42, 59), C(67, 72, 80), C(217, 115, 24), C(255, 199, 42)},
    {C(0, 3, 10), C(48, 51, 55), C(199, 122, 94), C(255, 79, 0)},
    {C(0, 3, 10), C(48, 51, 55), C(199, 122, 94), C(255, 79, 0)},
}};

eng::Color ToColor(Color32 c) { return eng::Color(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f); }
}  // namespace

// Themes count from 1 here, while ThemeContainer::SetIndex counts from 0. An index such as -1 or
// 21 falls back to entry 0, so the array is not read out of bounds.
GradientBackground::Stops GradientBackground::Palette(int32_t index) {
  return kPalette[index >= 1 && index <= 20 ? index : 0];
}

void GradientBackground::SetColor(int32_t index) {
  const Stops s = Palette(index);
  // Neighbouring bands share a stop, so the colours meet without a step: for theme 1 the top band
  // ends at (62, 24, 46) and the middle one starts there. A band whose reference is empty is
  // skipped.
  if (GradientQuad* q = topBG.get()) q->SetColor(ToColor(s[0]), ToColor(s[1]));
  if (GradientQuad* q = midBG.get()) q->SetColor(ToColor(s[1]), ToColor(s[2]));
  if (GradientQuad* q = bottomBG.get()) q->SetColor(ToColor(s[2]), ToColor(s[3]));
}

Color32 GradientBackground::GetBottomColor(int32_t) const {
  const GradientQuad* q = bottomBG.get();
  return q ? q->GetColor(1) : Color32{};  // vertex 1 is on the top edge
}

GradientBackground* GradientBackground::Create(eng::Object* parent) {
  eng::Object* root = eng::CreateUIObject("GradientBackground", parent);
  root->transform().StretchToParent();
  auto* self = root->AddComponent<GradientBackground>();
  const float bands[4] = {1.f, 0.6f, 0.25f, 0.f};  // anchor heights of the band edges, top down
  eng::Ref<GradientQuad>* slots[3] = {&self->topBG, &self->midBG, &self->bottomBG};
  const char* names[3] = {"Top", "Mid", "Bottom"};
  const Stops start = Palette(0);
  for (int b = 0; b < 3; ++b) {
    eng::Object* o = eng::CreateUIObject(names[b], root);
    o->transform().anchorMin = {0.f, bands[b + 1]};
    o->transform().anchorMax = {1.f, bands[b]};
    o->transform().sizeDelta = {0.f, b == 2 ? 1.f : 2.f};  // a hair of overlap hides the seams
    auto* quad = o->AddComponent<GradientQuad>();
    // Current and target colours get the same stops, so they do not differ until SetColor is
    // called.
    quad->topColor = quad->newTopColor = ToColor(start[b]);
    quad->bottomColor = quad->newBottomColor = ToColor(start[b + 1]);
    *slots[b] = quad->RefTo(quad);
  }
  return self;
}
