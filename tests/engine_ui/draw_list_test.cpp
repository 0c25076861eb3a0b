// Draw-list build: order, group alpha, clipping, sliced and filled image meshes, text placement.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "ui_test_util.h"

namespace ui_test {
namespace {

// Builds small UI trees, steps a frame and inspects the draw list that results: item order,
// inherited alpha, clip rectangles, vertex positions, texture coordinates and text placement.
// MeshAt reads one item of the latest list; it throws if the index is out of range or the item is
// not a mesh, which fails the test. Tests fetch the mesh again after every Step, since each frame
// makes a new list. Expected numbers are in world units with the canvas centre at the origin.
const DrawMesh& MeshAt(size_t i) { return std::get<DrawMesh>(UI::LastDrawList().items.at(i).what); }

TEST_F(UiTest, DrawListFollowsCanvasOrderThenTreeOrder) {
  // The popup and its box are made first but must be drawn last, so its canvas order of 5 has to
  // outrank creation order.
  Object* popup = CreateCanvas("Popup", 5);
  Box("P", popup, {0, 0}, {10, 10})->GetComponent<Image>()->texture = "p";
  Box("A", canvas, {0, 0}, {10, 10})->GetComponent<Image>()->texture = "a";
  Object* b = Box("B", canvas, {0, 0}, {10, 10});
  b->GetComponent<Image>()->texture = "b";
  Box("B1", b, {0, 0}, {10, 10})->GetComponent<Image>()->texture = "b1";
  // An inactive object must add no item; if it did, an empty texture name would show up in the
  // list.
  Box("Hidden", canvas, {0, 0}, {10, 10})->SetActive(false);
  Step();
  std::vector<std::string> order;
  for (auto& item : UI::LastDrawList().items) order.push_back(std::get<DrawMesh>(item.what).texture);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b1", "p"}));
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDown) {
  auto* outer = canvas->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  Object* panel = CreateUIObject("Panel", canvas);
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Object* box = Box("Box", panel, {0, 0}, {10, 10});
  box->GetComponent<Image>()->color = Color(1, 0, 0, 0.8f);
  Object* free = CreateUIObject("Free", canvas);
  // This group starts afresh: its box keeps alpha 1 although the canvas group above it is at 0.5.
  free->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  Box("FreeBox", free, {0, 0}, {10, 10});
  Step();
  ASSERT_EQ(UI::LastDrawList().items.size(), 2u);
  for (const Vertex& v : MeshAt(0).vertices) {
    // Two nested groups give 0.5 * 0.5 = 0.25, times the image's own 0.8. Red stays at 1, so the
    // colour is not multiplied by alpha.
    EXPECT_FLOAT_EQ(v.color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(v.color.r, 1.f);
  }
  EXPECT_FLOAT_EQ(MeshAt(1).vertices[0].color.a, 1.f);
}

TEST_F(UiTest, SimpleQuadIsInWorldUnitsWithVDown) {
  Object* box = Box("Box", canvas, {100, 0}, {200, 100});
  box->transform().SetLocalRotationZ(90.f);
  Step();
  const DrawMesh& m = MeshAt(0);
  ASSERT_EQ(m.vertices.size(), 4u);
  // Lower-left corner (-100, -50) turned a quarter: (50, -100) about the centre.
  EXPECT_NEAR(m.vertices[0].pos.x, 150.f, 1e-3f);
  EXPECT_NEAR(m.vertices[0].pos.y, -100.f, 1e-3f);
  EXPECT_EQ(m.vertices[0].uv, glm::vec2(0, 1));
  EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 0));
  EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST_F(UiTest, SlicedImageKeepsBordersAndShrinksThemWhenTooSmall) {
  Object* box = Box("Panel", canvas, {0, 0}, {300, 100});
  auto* img = box->GetComponent<Image>();
  img->type = Image::Type::Sliced;
  img->texture = "Sprites/panel";
  img->SetTextureSize(glm::ivec2(64, 32));
  img->border = {16, 8, 16, 8};
  Step();
  const DrawMesh& m = MeshAt(0);
  ASSERT_EQ(m.vertices.size(), 16u);
  EXPECT_EQ(m.indices.size(), 9u * 6u);
  // Borders keep their pixel size in the rect: -150 + 16 = -134 across and -50 + 8 = -42 up.
  const float xs[4] = {-150, -134, 134, 150}, ys[4] = {-50, -42, 42, 50};
  // In texture space the same borders are fractions: 16 / 64 = 0.25 of the width and 8 / 32 = 0.25
  // of the height, counted from v = 1 at the bottom.
  const float us[4] = {0, 0.25f, 0.75f, 1}, vs[4] = {1, 0.75f, 0.25f, 0};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      // The 16 vertices form a 4 by 4 grid, row by row from the bottom and left to right in each
      // row.
      const Vertex& v = m.vertices[row * 4 + col];
      EXPECT_NEAR(v.pos.x, xs[col], 1e-3f);
      EXPECT_NEAR(v.pos.y, ys[row], 1e-3f);
      EXPECT_NEAR(v.uv.x, us[col], 1e-5f);
      EXPECT_NEAR(v.uv.y, vs[row], 1e-5f);
    }

  // Twice the pixels per unit halves the borders; a rect narrower than both borders squeezes them.
  img->pixelsPerUnitMultiplier = 2.f;
  img->fillCenter = false;
  box->transform().sizeDelta = {10, 100};
  Step();
  const DrawMesh& small = MeshAt(0);
  // Without the centre, eight of the nine cells remain. The shared grid of vertices is still
  // indexed in the same way.
  EXPECT_EQ(small.indices.size(), 8u * 6u);
  EXPECT_NEAR(small.vertices[1].pos.x, 0.f, 1e-3f);  // 8 + 8 > 10: both become 5
  // Each direction is squeezed by itself: the height of 100 has room for both borders, so they
  // stay at 8 / 2 = 4 and the row sits at -50 + 4.
  EXPECT_NEAR(small.vertices[4].pos.y, -46.f, 1e-3f);
}

TEST_F(UiTest, FilledImageCoversItsFraction) {
  Object* box = Box("Bar", canvas, {0, 0}, {200, 100});
  auto* img = box->GetComponent<Image>();
  img->type = Image::Type::Filled;
  img->fillAmount = 0.25f;
  img->fillOrigin = Image::FillOrigin::Right;
  Step();
  // A quarter of 200 is 50 units, kept at the right, so the quad starts at x = 50. The texture is
  // cropped to match and not squashed, which puts its left edge at u = 0.75.
  EXPECT_NEAR(MeshAt(0).vertices[0].pos.x, 50.f, 1e-3f);
  EXPECT_NEAR(MeshAt(0).vertices[0].uv.x, 0.75f, 1e-5f);

  // Radial, clockwise from the top: a quarter ends at the middle of the right edge.
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = Image::FillOrigin::Top;
  Step();
  // The last vertex is where the sweep stops, so it marks the end of the filled part.
  EXPECT_NEAR(MeshAt(0).vertices.back().pos.x, 100.f, 1e-3f);
  EXPECT_NEAR(MeshAt(0).vertices.back().pos.y, 0.f, 1e-3f);
  // At eighths the sweep ends on a corner or an edge middle, where the fan
  // covers exactly that fraction of the rect.
  for (float amount : {0.125f, 0.375f, 0.5f, 0.875f}) {
    img->fillAmount = amount;
    Step();
    const DrawMesh& m = MeshAt(0);
    float area = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      glm::vec2 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
                c = m.vertices[m.indices[i + 2]].pos;
      // Half the cross product of two edges is the triangle's area. The absolute value makes the
      // winding irrelevant.
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    // The whole rect is 200 * 100 = 20000, so the ratio is the covered fraction.
    EXPECT_NEAR(area / 20000.f, amount, 1e-3f) << amount;
  }
  img->fillAmount = 0.f;
  Step();
  // The item stays in the list with an empty mesh, so code that reads the list has to accept
  // meshes without vertices.
  EXPECT_TRUE(MeshAt(0).vertices.empty());
}

TEST_F(UiTest, MaskClipsTextAndMeshesBeneath) {
  Object* viewport = CreateUIObject("Viewport", canvas);
  viewport->transform().sizeDelta = {200, 100};
  viewport->transform().SetAnchoredPosition({50, 0});
  viewport->AddComponent<RectMask>();
  Object* label = CreateUIObject("Label", viewport);
  label->transform().sizeDelta = {300, 60};
  label->transform().localScale = {2.f, 2.f, 1.f};
  auto* text = label->AddComponent<Text>();
  text->text = "Hello";
  text->fontSize = 30;
  Step();
  const DrawItem& item = UI::LastDrawList().items.at(0);
  ASSERT_TRUE(item.clip.has_value());
  // The viewport is centred on x = 50 and 200 wide, so its left edge is 50 - 100 = -50.
  EXPECT_EQ(item.clip->x, -50.f);
  EXPECT_EQ(item.clip->width, 200.f);
  const DrawText& d = std::get<DrawText>(item.what);
  // Text carries the scale in its numbers: size 30 at scale 2 becomes 60, and the width of 300
  // becomes 600, centred on 50.
  EXPECT_EQ(d.fontSize, 60.f);
  EXPECT_NEAR(d.rect.x, 50.f - 300.f, 1e-3f);
  EXPECT_NEAR(d.rect.width, 600.f, 1e-3f);
}

TEST_F(UiTest, GradientQuadColoursCorners) {
  Object* back = CreateUIObject("Backdrop", canvas);
  back->transform().StretchToParent();
  auto* quad = back->AddComponent<GradientQuad>();
  quad->SetVertical(Color(0, 0, 1), Color(1, 0, 0));
  // Multiplies the corner colours, so the white tint changes only their alpha, to 0.5.
  quad->color = Color(1, 1, 1, 0.5f);
  Step();
  const DrawMesh& m = MeshAt(0);
  EXPECT_EQ(m.vertices[0].color, Color(1, 0, 0, 0.5f));  // lower-left: bottom colour
  EXPECT_EQ(m.vertices[2].color, Color(0, 0, 1, 0.5f));
  // The stretched quad fills the canvas, whose upper-right corner lies at (540, 960), so it is
  // 1080 by 1920 units.
  EXPECT_EQ(m.vertices[2].pos, glm::vec2(540, 960));
}

// The walk hands each object its parent's rectangle instead of climbing the tree again; after
// each kind of layout change the quads must still sit where the transforms alone put them.
TEST_F(UiTest, NestedQuadsFollowEveryLayoutChange) {
  Object* panel = Box("Panel", canvas, {40, -30}, {600, 400});
  Object* stretch = Box("Stretch", panel, {0, 0}, {-40, -20});
  stretch->transform().anchorMin = {0, 0};
  stretch->transform().anchorMax = {1, 1};
  Object* plain = Object::Create("Plain", stretch);  // not a rectangle: ignores anchors
  plain->transform().SetLocalPosition({15, 5, 0});
  Object* corner = Box("Corner", plain, {10, 10}, {50, 30});
  corner->transform().anchorMin = corner->transform().anchorMax = {1, 1};
  corner->transform().pivot = {1, 1};
  Object* leaf = Box("Leaf", corner, {0, 0}, {0, 0});
  leaf->transform().anchorMin = {0.25f, 0};
  leaf->transform().anchorMax = {0.75f, 1};
  Object* drawn[] = {panel, stretch, corner, leaf};
  for (Object* o : drawn) o->GetComponent<Image>()->texture = o->name();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"as built", [] {}},
      {"panel resized",
       [&] {
         panel->transform().sizeDelta = {300, 500};
       }},
      {"panel pivot moved",
       [&] {
         panel->transform().pivot = {0, 1};
       }},
      {"stretch anchors narrowed",
       [&] {
         stretch->transform().anchorMax = {0.5f, 1};
       }},
      {"plain object turned and scaled",
       [&] {
         plain->transform().SetLocalRotationZ(30);
         plain->transform().localScale = {2, 0.5f, 1};
       }},
      {"corner re-anchored",
       [&] {
         corner->transform().anchorMin = corner->transform().anchorMax = {0, 0};
       }},
      {"leaf moved to the panel", [&] { leaf->SetParent(panel, false); }},
  };
  for (const Change& change : changes) {
    change.apply();
    Step();
    const auto& items = UI::LastDrawList().items;
    ASSERT_EQ(items.size(), 4u) << change.what;
    for (const Object* o : drawn) {
      auto mesh = std::find_if(items.begin(), items.end(), [&](const DrawItem& item) {
        return std::get<DrawMesh>(item.what).texture == o->name();
      });
      ASSERT_NE(mesh, items.end()) << change.what << " " << o->name();
      const DrawMesh& m = std::get<DrawMesh>(mesh->what);
      const Rect r = o->transform().rect();
      const glm::mat4 world = o->transform().WorldMatrix();
      const glm::vec2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(m.vertices[k].pos.x, ToWorld(world, corners[k]).x, 1e-3f) << change.what << " " << o->name();
        EXPECT_NEAR(m.vertices[k].pos.y, ToWorld(world, corners[k]).y, 1e-3f) << change.what << " " << o->name();
      }
    }
  }
}


namespace eng_marks {

// Which items of the last list are marked changed (empty when the list carries no marks).
std::string Marked() {
  const DrawList& list = UI::LastDrawList();
  if (list.since == 0) return "none known";
  std::string out;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.changed[i]) out += std::to_string(i);
  return out;
}

}  // namespace eng_marks

// A change marks the items it can reach and no others: the graphic's own values, its transform,
// an ancestor's transform or group, and the tree's shape (which the marks cannot pair: none known).
TEST_F(UiTest, ChangesAreMarkedWhereTheyHappen) {
  Object* panel = Box("Panel", canvas, {0, 0}, {400, 300});                     // item 0
  Object* inner = Box("Inner", panel, {10, 10}, {100, 100});                    // item 1
  Object* side = Box("Side", canvas, {300, 0}, {50, 50});                       // item 2
  auto* label = CreateUIObject("Label", canvas)->AddComponent<Text>();           // item 3
  label->text = "12.00";
  auto* group = panel->AddComponent<CanvasGroup>();
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::string marked;
  };
  const Change changes[] = {
      {"nothing", [] {}, ""},
      {"a colour", [&] { side->GetComponent<Image>()->color = Color(1, 0, 0); }, "2"},
      {"the same colour again", [&] { side->GetComponent<Image>()->color = Color(1, 0, 0); }, ""},
      {"a parent moved", [&] { panel->transform().SetAnchoredPosition({5, 0}); }, "01"},
      {"a parent resized", [&] { panel->transform().sizeDelta = {420, 300}; }, "01"},
      {"a child turned", [&] { inner->transform().SetLocalRotationZ(10); }, "1"},
      {"a group faded", [&] { group->alpha = 0.5f; }, "01"},
      {"a group switched off", [&] { group->SetEnabled(false); }, "01"},
      {"a text", [&] { label->text = "12.10"; }, "3"},
      {"a texture", [&] { inner->GetComponent<Image>()->texture = "x"; }, "1"},
      {"a fill", [&] { side->GetComponent<Image>()->fillAmount = 0.5f; }, "2"},
      {"a child hidden", [&] { inner->SetActive(false); }, "none known"},
      {"shown again", [&] { inner->SetActive(true); }, "none known"},
      {"then still", [] {}, ""},
  };
  Step();
  for (const Change& change : changes) {
    change.apply();
    Step();
    EXPECT_EQ(eng_marks::Marked(), change.marked) << change.what;
  }
}

// A value written past its setter (a member of a watched value) is missed by the marks; the
// checked build finds it by building afresh and stops with what it missed.
TEST_F(UiTest, CheckedMarksCatchAMissedChange) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Object* box = Box("Box", canvas, {0, 0}, {100, 100});
  Step();
  EXPECT_DEATH(
      {
        SetCheckMarks(true);
        static_cast<Color&>(box->GetComponent<Image>()->color).r = 0.25f;
        Step();
      },
      "a change was not marked: item 0 of 'Canvas/Box'");
}


// A picture drawn from a size the renderer does not know yet (a picture still on its way) is
// built again every frame until the size is known; then it follows the size and stays still.
TEST_F(UiTest, APictureSizedByTheRendererFollowsItsSizeWhenItArrives) {
  struct Sizes : Renderer {
    std::map<std::string, glm::ivec2> known;
    void Render(const DrawList&) override {}
    std::optional<glm::ivec2> TextureSize(const std::string& t) override {
      auto it = known.find(t);
      return it == known.end() ? std::nullopt : std::optional<glm::ivec2>(it->second);
    }
  } sizes;
  SetRenderer(&sizes);
  auto* image = Box("Picture", canvas, {0, 0}, {200, 100})->GetComponent<Image>();
  image->texture = "late";
  image->preserveAspect = true;
  auto* sprite = Object::Create("Sprite", canvas)->AddComponent<SpriteRenderer>();
  sprite->sprite = Sprite{"late2"};
  Step(2);
  ASSERT_EQ(UI::LastDrawList().items.size(), 1u) << "the sprite has no size yet";
  EXPECT_FLOAT_EQ(MeshAt(0).vertices[1].pos.x - MeshAt(0).vertices[0].pos.x, 200.f);
  sizes.known = {{"late", {100, 100}}, {"late2", {40, 20}}};
  Step();
  ASSERT_EQ(UI::LastDrawList().items.size(), 2u) << "the sprite came";
  EXPECT_FLOAT_EQ(MeshAt(0).vertices[1].pos.x - MeshAt(0).vertices[0].pos.x, 100.f) << "the aspect kept";
  Step();
  EXPECT_EQ(eng_marks::Marked(), "");
  SetRenderer(nullptr);
}

}  // namespace
}  // namespace ui_test
