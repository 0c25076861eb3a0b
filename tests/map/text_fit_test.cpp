// Every text fits: each popup (every template under "Prefabs/Popup/", those added later included), the
// title and the map, in every language at four window shapes, laid out with the real fonts; a text
// whose drawn bounds leave its container (the pill, badge or panel behind it), run into a button it is
// not part of, or overlap another text is a fault. One contact sheet per language at 540 x 960.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "image_compare.h"
#include "map_fixture.h"
#include "modes/stage_result.h"
#include "modes/success_popup.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "map/menu_popups.h"
#include "map/settings_popup.h"
#include "state/define.h"
#include "shell/common_popup.h"
#include "shell/popup_parts.h"
#include "shell/sb_button.h"
#include "shell/vx_popup.h"

namespace {

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float Overlap(const Box& o) const {
    const float w = std::min(x1, o.x1) - std::max(x0, o.x0), h = std::min(y1, o.y1) - std::max(y0, o.y0);
    return w > 0 && h > 0 ? w * h : 0.f;
  }
  bool Inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && x1 <= o.x1 + slack && y0 >= o.y0 - slack && y1 <= o.y1 + slack;
  }
};

Box WorldBox(const eng::Transform& t, eng::Rect r) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (glm::vec2 c : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
    const glm::vec3 w = t.TransformPoint({c, 0.f});
    b = {std::min(b.x0, w.x), std::min(b.y0, w.y), std::max(b.x1, w.x), std::max(b.y1, w.y)};
  }
  return b;
}

// The block a text draws, placed in its rect as its alignment puts it.
Box DrawnBox(const eng::Text& t) {
  const glm::vec2 b = t.FittedBlock();
  const eng::Rect r = t.transform().rect();
  const float x = t.alignH == eng::TextAlignH::Left    ? r.x
                  : t.alignH == eng::TextAlignH::Right ? r.x + r.width - b.x
                                                       : r.center().x - b.x * 0.5f;
  const float y = t.alignV == eng::TextAlignV::Top      ? r.y + r.height - b.y
                  : t.alignV == eng::TextAlignV::Bottom ? r.y
                                                        : r.center().y - b.y * 0.5f;
  return WorldBox(t.transform(), {x, y, b.x, b.y});
}

bool Shown(const eng::Object* o) {
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<eng::CanvasGroup>(); g && g->alpha < 0.05f) return false;
  return true;
}

bool Below(const eng::Object* o, const eng::Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The pill, badge or panel a text sits on: the nearest ancestor drawn as a sliced or round picture
// that has the text's rect centre on it (a caption under a round button is beside it, not on it).
const eng::Object* ContainerOf(const eng::Text& t) {
  const Box own = WorldBox(t.transform(), t.transform().rect());
  const glm::vec2 centre{(own.x0 + own.x1) * 0.5f, (own.y0 + own.y1) * 0.5f};
  for (const eng::Object* o = t.object()->parent(); o; o = o->parent()) {
    auto* img = o->GetComponent<eng::Image>();
    if (!img || !img->enabled() || img->color.a <= 0.2f) continue;
    if (img->type != eng::Image::Type::Sliced && img->texture != "Sprites/button_round") continue;
    const Box b = WorldBox(o->transform(), o->transform().rect());
    if (centre.x >= b.x0 && centre.x <= b.x1 && centre.y >= b.y0 && centre.y <= b.y1) return o;
  }
  return nullptr;
}

// The mask an object scrolls under, if any: what it cuts off is not drawn.
const eng::Object* MaskOfObject(const eng::Object* from) {
  for (const eng::Object* o = from->parent(); o; o = o->parent())
    if (o->GetComponent<eng::RectMask>()) return o;
  return nullptr;
}
const eng::Object* MaskOf(const eng::Text& t) { return MaskOfObject(t.object()); }

std::string Quote(const eng::Text& t) { return "\"" + t.text + "\" (" + t.object()->name() + ")"; }

}  // namespace

// A box cut to the scroll view it sits in; empty when scrolled out of it.
Box Clipped(const eng::Object* o, Box b) {
  if (const eng::Object* mask = MaskOfObject(o)) {
    const Box m = WorldBox(mask->transform(), mask->transform().rect());
    b = {std::max(b.x0, m.x0), std::max(b.y0, m.y0), std::min(b.x1, m.x1), std::min(b.y1, m.y1)};
  }
  return b;
}

// Every fault of the texts under `scope`, one line each.
std::vector<std::string> TextFaults(eng::Object* scope) {
  std::vector<eng::Text*> texts;
  scope->GetComponentsInChildren<eng::Text>(texts);
  std::erase_if(texts, [](eng::Text* t) {
    return !t->enabled() || !t->object()->activeInHierarchy() || t->text.empty() || t->color.a < 0.05f ||
           !Shown(t->object());
  });
  std::vector<SBButton*> buttons;
  scope->GetComponentsInChildren<SBButton>(buttons);
  std::vector<eng::Image*> icons;  // a button's icon beside its caption
  scope->GetComponentsInChildren<eng::Image>(icons);
  std::erase_if(icons, [](eng::Image* i) { return i->object()->name() != "Icon" || !i->object()->activeInHierarchy(); });
  std::vector<std::string> faults;
  std::vector<Box> boxes;
  std::vector<bool> masked;
  for (eng::Text* t : texts) {
    Box b = DrawnBox(*t);
    const eng::Object* mask = MaskOf(*t);
    if (mask) {  // only the part inside the scroll view is drawn
      const Box m = WorldBox(mask->transform(), mask->transform().rect());
      b = {std::max(b.x0, m.x0), std::max(b.y0, m.y0), std::min(b.x1, m.x1), std::min(b.y1, m.y1)};
    }
    boxes.push_back(b);
    masked.push_back(mask != nullptr);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const eng::Text& t = *texts[i];
    if (boxes[i].x1 <= boxes[i].x0 || boxes[i].y1 <= boxes[i].y0) continue;  // scrolled out of view
    if (const eng::Object* c = ContainerOf(t);
        c && !masked[i] && !boxes[i].Inside(WorldBox(c->transform(), c->transform().rect()), 2.f))
      faults.push_back(Quote(t) + " leaves " + c->name());
    for (SBButton* b : buttons) {
      if (!b->object()->activeInHierarchy() || Below(t.object(), b->object())) continue;
      // Scrolled content passes under the controls that float over its view.
      if (const eng::Object* m = MaskOf(t); m && !Below(b->object(), m)) continue;
      if (boxes[i].Overlap(Clipped(b->object(), WorldBox(b->transform(), b->transform().rect()))) > 16.f)
        faults.push_back(Quote(t) + " runs into the button " + b->object()->name());
    }
    const eng::Object* textMask = MaskOf(t);
    for (eng::Image* icon : icons)
      if (!Below(t.object(), icon->object()) && (!textMask || Below(icon->object(), textMask)) &&
          boxes[i].Overlap(Clipped(icon->object(), WorldBox(icon->transform(), icon->transform().rect()))) > 16.f)
        faults.push_back(Quote(t) + " runs into the icon of " + icon->object()->parent()->name());
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (boxes[i].Overlap(boxes[j]) > 16.f) faults.push_back(Quote(t) + " overlaps " + Quote(*texts[j]));
  }
  return faults;
}

namespace {

class TextFit : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    eng::Resources::AddSearchRoot(TETHER_BINARY_DIR "/assets");  // the drawn sprites, for the sheets
    std::string error;
    renderer = eng::sdl::SdlRenderer::CreateOffscreen(540, 960, &error);
    if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << error;
    eng::Screen::SetFullScreenSwitch([](bool) {});  // as a desktop window: the settings show that row too
  }
  void TearDown() override {
    eng::Screen::SetFullScreenSwitch(nullptr);
    eng::Screen::SetFullScreen(false);
    eng::SetRenderer(nullptr);
    renderer.reset();
    MapTest::TearDown();
  }
  // Frames run without drawing; the checks measure with the renderer's fonts. Openings and fades only
  // need their time to pass, so `frames` sixtieths of a second go by in steps of a tenth: the sweep
  // below opens some 1,200 screens, and frame by frame it was most of the suite's time.
  void Settle(int frames) {
    eng::SetRenderer(nullptr);
    for (double left = frames / 60.0; left > 1e-9; left -= 0.1) eng::World::Get().Step(std::min(0.1, left));
    eng::SetRenderer(renderer.get());
  }
  std::unique_ptr<eng::sdl::SdlRenderer> renderer;
};

// What each popup shows when it opens for real, where a bare template would show nothing.
void Fill(VxPopup* popup) {
  if (auto* s = dynamic_cast<SuccessPopup*>(popup)) {
    stage_result::Recorded r;
    r.stage = 888;
    r.stars = 2;
    r.time = 123.45f;
    r.bestBefore = 99.99f;
    s->Show(r);
  }
  if (auto* c = dynamic_cast<CommonPopup*>(popup))
    c->ShowWithActions(eng::Localization::Translate("LeaveRunTitle"),
                       eng::Localization::Translate("LeaveRunContent", {"12,340"}),
                       eng::Localization::Translate("KeepPlaying"), 0.f, [] {}, {});
  if (auto* s = dynamic_cast<SettingsPopup*>(popup)) s->Show(SceneType::STAGE);
  if (auto* c = dynamic_cast<CommonPopup*>(popup))
    c->SetExtraButton(eng::Localization::Translate("LeaveRun"), [] {});
}

class TextFitIn : public TextFit, public ::testing::WithParamInterface<std::string> {};

// One language a test, so the sweep spreads over the cores.
TEST_P(TextFitIn, EveryPopupTitleAndMapAtEveryWindowShape) {
  const std::vector<std::string> popups = eng::Resources::TemplatePaths("Prefabs/Popup/");
  ASSERT_GT(popups.size(), 8u);
  const glm::ivec2 sizes[] = {{540, 960}, {1920, 1080}, {1000, 1000}, {1920, 500}};
  std::map<std::string, std::vector<std::string>> faults;  // where -> what
  const auto sheetDir = std::filesystem::path(TETHER_BINARY_DIR) / "screenshots" / "contact_sheets";
  std::filesystem::create_directories(sheetDir);
  bool found = false;
  for (const auto& lang : eng::Localization::Languages()) {
    if (lang.code != GetParam()) continue;
    found = true;
    eng::Localization::SetCurrentLanguage(lang.name);
    eng::PrefStore::Instance().SetString("language", lang.name);  // the map applies the stored choice
    for (glm::ivec2 size : sizes) {
      eng::Screen::Set(size.x, size.y, 160.f);
      const std::string at = lang.name + " " + std::to_string(size.x) + "x" + std::to_string(size.y) + " ";
      const bool sheet = size.x == 540;
      constexpr int kCols = 6, kTileW = 270, kTileH = 480;
      test_images::Image contact;
      if (sheet) {
        const int tiles = static_cast<int>(popups.size()) + 2;
        contact.width = kCols * kTileW;
        contact.height = (tiles + kCols - 1) / kCols * kTileH;
        contact.rgba.assign(static_cast<size_t>(contact.width) * contact.height * 4, 40);
      }
      int tile = 0;
      auto shoot = [&] {
        if (!sheet) return;
        eng::World::Get().Step(1.0 / 60);  // drawn with the renderer set
        auto img = renderer->CaptureImage(540, 960);
        if (!img) return;
        const int ox = tile % kCols * kTileW, oy = tile / kCols * kTileH;
        for (int y = 0; y < kTileH; ++y)
          for (int x = 0; x < kTileW; ++x) {
            const uint8_t* p = &img->rgb[(static_cast<size_t>(y * 2) * img->width + x * 2) * 3];
            uint8_t* q = contact.at(ox + x, oy + y);
            q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
          }
        ++tile;
      };

      for (const char* scene : {"Title", "Stage"}) {
        eng::SceneManager::LoadSceneNow(scene);
        Settle(90);
        for (const auto& owned : eng::World::Get().roots())
          if (eng::Object* root = owned.get(); root && root->GetComponent<eng::Canvas>())
            for (auto& f : TextFaults(root)) faults[at + scene].push_back(f);
        shoot();
      }
      StageScene* map = Static::Instance().stageScene.get();
      ASSERT_NE(map, nullptr);
      map->ShowRoadMap();  // the road map's theme names and star totals
      Settle(60);
      for (auto& f : TextFaults(map->panelSide)) faults[at + "RoadMap"].push_back(f);
      shoot();
      map->CloseSideView();
      Settle(40);
      for (const std::string& path : popups) {
        auto tmpl = eng::Resources::LoadTemplate(path);
        VxPopup* popup = tmpl ? VxPopup::Create(*tmpl, map->uiPopup) : nullptr;
        if (!popup) continue;
        Fill(popup);
        Settle(60);
        for (auto& f : TextFaults(popup->object())) faults[at + path].push_back(f);
        if (getenv("TEXTFIT_DEBUG")) {
          std::vector<eng::Text*> ts;
          popup->object()->GetComponentsInChildren<eng::Text>(ts);
          for (auto* t : ts) {
            Box b = DrawnBox(*t);
            std::fprintf(stderr, "DBG %s %s '%s' active %d fit %.1f box %.0f %.0f %.0f %.0f\n", at.c_str(), path.c_str(), t->text.c_str(), t->object()->activeInHierarchy(), t->Fit().size, b.x0, b.y0, b.x1, b.y1);
          }
        }
        shoot();
        popup->object()->SetActive(false);
        eng::Destroy(popup->object());
        VxPopup::listPopup.clear();
        Settle(1);
      }
      if (sheet) {
        std::string error;
        EXPECT_TRUE(test_images::WritePng(sheetDir / ("contact_sheet_" + lang.code + ".png"), contact, &error)) << error;
      }
    }
  }
  EXPECT_TRUE(found) << GetParam() << " is not in the localisation table";
  std::ostringstream report;
  for (const auto& [where, list] : faults)
    for (const auto& f : list) report << where << ": " << f << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " screens with faults:\n" << report.str();
}

const std::vector<std::string> kLanguageCodes = {"en", "ko",    "ja",    "es", "de", "th", "fr",
                                                 "id", "zh-CN", "zh-TW", "ms", "ru", "ar"};

INSTANTIATE_TEST_SUITE_P(Languages, TextFitIn, ::testing::ValuesIn(kLanguageCodes), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// A language added to the table is added to the sweep too.
TEST_F(TextFit, TheSweepCoversEveryLanguage) {
  std::vector<std::string> codes;
  for (const auto& lang : eng::Localization::Languages()) codes.push_back(lang.code);
  EXPECT_EQ(codes, kLanguageCodes);
}

// This process has no store page set (map_tests has one): the offer to rate is never made then, since
// it could offer nothing but "Later".
TEST_F(TextFit, NoRatingOfferWithoutAStorePage) {
  ASSERT_TRUE(Define::ReviewUrl().empty());
  Clear(21);
  Static::isFirstStageScene = false;
  StageScene* scene = OpenMap();
  EXPECT_EQ(Open<RatingPopup>(scene->uiPopup), nullptr);
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("did_show_rate", 0), 0) << "still to be offered once a page exists";
}

// The checker itself: a caption far too long for its pill, and one drawn over another, are faults.
TEST_F(TextFit, ALongCaptionIsAFault) {
  eng::Object* canvas = eng::CreateCanvas("Check");
  eng::Text* caption = nullptr;
  popup_parts::PillButton(canvas, "Pill", {400, 120}, {0, 0}, popup_parts::kPrimary, [] {}, &caption);
  caption->text = "Play";
  EXPECT_TRUE(TextFaults(canvas).empty());
  caption->text = "Supercalifragilisticexpialidocious";  // one word: shrinks to 70 %, then still too long
  const auto faults = TextFaults(canvas);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("leaves Pill"), std::string::npos) << faults[0];

  caption->text = "Play";
  popup_parts::Label(canvas, "Over", {300, 80}, {0, 0}, 40)->text = "Over the pill";
  EXPECT_FALSE(TextFaults(canvas).empty()) << "a label drawn over the caption";
}

}  // namespace
