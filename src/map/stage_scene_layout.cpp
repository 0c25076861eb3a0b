// The stage map's layout: backdrop, theme strip, stage strip, top and bottom bars, side view, popups.
#include <string>

#include "engine/l10n/localized_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "map/map_ui.h"
#include "map/road_map.h"
#include "map/stage_scene.h"
#include "map/visible_rect.h"
#include "state/define.h"
#include "modes/theme_backdrop.h"
#include "registry/prefab_pool.h"
#include "shell/sb_button.h"

namespace {

using map_ui::Label;
using map_ui::Picture;

// Builds the stage map's object tree and stores the parts the scene needs later in StageScene's
// public fields. BuildScene makes the canvas and its StageScene first, then adds the layers from
// back to front, so creation order is also stacking order: backdrop, theme pictures, panel, ads
// pivot, side view, popups. The helpers above it fill in the theme markers, the two bars and the
// side view. Button callbacks capture the scene as a raw pointer and call its methods; the buttons
// sit under the canvas that carries the scene. The stage strip and the theme markers are two
// separate views of equal size, so one x means the same place in both.
constexpr float kStripHeight = 1240.f;
// Width of one theme along the strip. Theme t starts at kThemeSpan * (t - 1), so theme 1 starts at
// 0 and theme 2, which begins with stage 46, starts one span in.
constexpr float kThemeSpan = StageStrip::kWidth / 20.f;  // 45 stages: a page and a half

eng::Object* Stretched(const std::string& name, eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().StretchToParent();
  return o;
}

// A rectangle pinned to one edge of its parent: `edge` y 1 is the top, 0 the bottom.
eng::Object* EdgeBar(const std::string& name, eng::Object* parent, float edge, float height) {
  // Both anchors and the pivot share the same y, so the bar grows inward from its edge: with edge
  // 1 and height 220 it covers the top 220 units of the parent. The anchors run from x 0 to 1, so
  // the 0 in sizeDelta means the full width of the parent, not an empty bar.
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().anchorMin = {0.f, edge};
  o->transform().anchorMax = {1.f, edge};
  o->transform().pivot = {0.5f, edge};
  o->transform().sizeDelta = {0.f, height};
  return o;
}

// A content strip anchored at the left middle of its view, growing to the right.
eng::Object* LeftStrip(const std::string& name, eng::Object* parent, glm::vec2 size, float pivotX = 0.f) {
  // With the default pivot of 0 the anchored x is the strip's left edge: 0 shows the start of the
  // strip, and negative values bring later parts into view.
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().anchorMin = o->transform().anchorMax = {0.f, 0.5f};
  o->transform().pivot = {pivotX, 0.5f};
  o->transform().sizeDelta = size;
  return o;
}

// The name and medal at the start of every theme, and a faint divider where one gives way to the next.
void BuildThemeMarkers(eng::Object* pictures) {
  for (int t = 1; t <= 20; ++t) {
    const float start = kThemeSpan * static_cast<float>(t - 1);
    // Theme 1 gets no divider, since nothing comes before it at x 0.
    if (t > 1) {
      eng::Image* line = Picture(pictures, "Divider " + std::to_string(t), "", {start, -20.f}, {6.f, 1060.f},
                                 {1.f, 1.f, 1.f, 0.16f});
      // The anchors move to the left edge first and the position is set again after them, so that
      // start is measured from the beginning of the strip and not from its middle. The tag, medal
      // and name below follow the same order.
      line->transform().anchorMin = line->transform().anchorMax = {0.f, 0.5f};
      line->transform().SetAnchoredPosition({start, -20.f});
    }
    eng::Object* tag = eng::CreateUIObject("Theme " + std::to_string(t), pictures);
    tag->transform().anchorMin = tag->transform().anchorMax = {0.f, 0.5f};
    tag->transform().pivot = {0.f, 0.5f};
    tag->transform().sizeDelta = {620.f, 96.f};
    tag->transform().SetAnchoredPosition({start + 70.f, 548.f});
    eng::Image* pill = tag->AddComponent<eng::Image>();
    pill->texture = "Sprites/button_pill";
    pill->type = eng::Image::Type::Sliced;
    pill->border = glm::vec4(64.f);
    // Scales the 64 border to the tag: 64 / (128 / 96) = 48, half the tag's height of 96, so the
    // two ends come out as full half circles. A new tag height needs a new divisor here.
    pill->pixelsPerUnitMultiplier = 128.f / 96.f;
    pill->color = {0.05f, 0.07f, 0.14f, 0.45f};
    pill->raycastTarget = false;
    eng::Image* medal =
        Picture(tag, "Medal", "Themes/medal_" + std::to_string(t), {0.f, 0.f}, {84.f, 84.f});
    medal->transform().anchorMin = medal->transform().anchorMax = {0.f, 0.5f};
    // The medal is 84 wide and centred at 50, so it ends at 92; the name starts at 106, which
    // leaves a gap of 14.
    medal->transform().SetAnchoredPosition({50.f, 0.f});
    map_ui::Mirrored(medal->object());
    eng::Text* name = Label(tag, "Name", {0.f, 0.f}, {500.f, 80.f}, 40.f, map_ui::kLight, "Theme" + std::to_string(t));
    name->transform().anchorMin = name->transform().anchorMax = {0.f, 0.5f};
    name->transform().pivot = {0.f, 0.5f};
    name->transform().SetAnchoredPosition({106.f, 2.f});
    name->alignH = eng::TextAlignH::Left;
    // The design's alignment, turned with the language: right to left the name stays by its medal.
    name->object()->GetComponent<eng::LocalizedText>()->SetAlignment(eng::TextAlignH::Left);
    map_ui::OneLine(name);
    map_ui::Mirrored(name->object());
  }
}

void BuildTopBar(StageScene* scene, eng::Object* panel) {
  eng::Object* top = EdgeBar("Top", panel, 1.f, 220.f);
  // Hint counter: "X 10  +" on a pill; the whole pill opens the free-hint popup.
  eng::Text* caption = nullptr;
  // PillButton hands its label back through caption, which is used without a check just below. The
  // label's term is left empty because the text is a count and not a translated phrase.
  SBButton* hints = map_ui::PillButton(top, "Hints", {0.f, 0.f}, {330.f, 112.f}, {0.05f, 0.07f, 0.14f, 0.55f}, {},
                                       [scene] { scene->ShowHintPopup(); }, "Sprites/icon_hint", &caption);
  hints->transform().anchorMin = hints->transform().anchorMax = {0.f, 0.5f};
  hints->transform().pivot = {0.f, 0.5f};
  hints->transform().SetAnchoredPosition({40.f, -10.f});
  map_ui::Mirrored(hints->object());
  caption->font = "Quicksand-Bold";
  caption->fontSize = 46.f;
  caption->color = map_ui::kGold;
  scene->txtHintCount = caption;

  // Between the hint pill and the menu button, whatever the name's length in the language.
  eng::Text* theme = Label(top, "ThemeName", {0.f, -10.f}, {320.f, 90.f}, 44.f, map_ui::kLight, "Theme1");
  map_ui::OneLine(theme);
  scene->txtThemeName = theme;

  SBButton* menu = map_ui::RoundButton(top, "Menu", {0.f, 0.f}, 124.f, {0.05f, 0.07f, 0.14f, 0.55f},
                                       "Sprites/icon_menu", [scene] { scene->ShowMenu(); });
  menu->transform().anchorMin = menu->transform().anchorMax = {1.f, 0.5f};
  // Half the diameter of 124 is 62, so the button's right edge stays 40 from the side of the bar,
  // the same margin the hint pill keeps on the left.
  menu->transform().SetAnchoredPosition({-40.f - 62.f, -10.f});
  map_ui::Mirrored(menu->object());
  scene->btnMenu = menu->object();

  // The like button waits in the top bar, beside the menu, when it shows at all.
  SBButton* like = map_ui::RoundButton(top, "Like", {0.f, 0.f}, 110.f,
                                       {0.26f, 0.4f, 0.82f, 1.f}, "Sprites/icon_like", [scene] { scene->FacebookLike(); });
  like->transform().anchorMin = like->transform().anchorMax = {1.f, 0.5f};
  // Read from the right edge: the margin of 40, the menu's width of 124, a gap of 30, then half of
  // this button's 110. The centre lands at -249; a change to the menu's size or margin has to be
  // repeated here.
  like->transform().SetAnchoredPosition({-40.f - 124.f - 30.f - 55.f, -10.f});
  map_ui::Mirrored(like->object());
  // Starts hidden but is still kept in btnFbLike, so the scene can switch it on later without
  // building it.
  like->object()->SetActive(false);
  scene->btnFbLike = like->object();
}

void BuildBottomBar(StageScene* scene, eng::Object* panel) {
  eng::Object* bottom = EdgeBar("Bottom", panel, 0.f, 300.f);
  scene->uiBottom = bottom;
  auto iconWithCaption = [bottom](const std::string& name, float anchorX, float x, float diameter, eng::Color color,
                                  const std::string& icon, const std::string& term, std::function<void()> fn) {
    SBButton* b = map_ui::RoundButton(bottom, name, {0.f, 0.f}, diameter, color, icon, std::move(fn));
    b->transform().anchorMin = b->transform().anchorMax = {anchorX, 0.5f};
    b->transform().SetAnchoredPosition({x, 22.f});
    map_ui::Mirrored(b->object());
    // The caption is a child of the button and moves with it. It hangs 30 below the circle's rim:
    // at -98 for a diameter of 136 and at -118 for the black hole's 176. Its width of 205 stays
    // under the 215 between entries, so neighbouring captions can't run into each other.
    eng::Text* t = Label(b->object(), "Caption", {0.f, -diameter * 0.5f - 30.f}, {205.f, 50.f}, 32.f,
                         map_ui::kLight, term);
    map_ui::OneLine(t);
    return b;
  };
  // Five entries a fifth of the width apart; the black hole in the middle, larger.
  iconWithCaption("RoadMap", 0.5f, -430.f, 136.f, map_ui::kTeal, "Sprites/icon_map", "RoadMap",
                  [scene] { scene->ShowRoadMap(); });
  iconWithCaption("Daily", 0.5f, -215.f, 136.f, {0.93f, 0.6f, 0.26f, 1.f}, "Sprites/icon_calendar", "Daily",
                  [scene] { scene->ShowDaily(); });
  iconWithCaption("BlackHole", 0.5f, 0.f, 176.f, {0.42f, 0.3f, 0.78f, 1.f}, "Sprites/icon_blackhole", "BlackHole",
                  [scene] { scene->ShowBlackhole(); });
  iconWithCaption("PlayCode", 0.5f, 215.f, 136.f, {0.3f, 0.58f, 0.86f, 1.f}, "Sprites/icon_code", "PlayACode",
                  [scene] { scene->ShowPlayCode(); });
  iconWithCaption("MakeBoard", 0.5f, 430.f, 136.f, map_ui::kGreen, "Sprites/icon_edit", "MakeABoard",
                  [scene] { scene->ShowEditor(); });
}

void BuildSideView(StageScene* scene, eng::Object* screen) {
  // The shade is created before the panel, so it lies under the panel but over the map. It fills
  // the whole screen and doubles as a button: a tap anywhere beside the panel closes the side
  // view.
  eng::Object* dark = Stretched("SideDark", screen);
  auto* shade = dark->AddComponent<eng::Image>();
  shade->color = {0.f, 0.f, 0.f, 0.55f};
  map_ui::MakeButton(dark, [scene] { scene->CloseSideView(); }, false)->m_TweenButton = false;
  dark->SetActive(false);
  scene->panelSideDark = dark;

  eng::Object* side = eng::CreateUIObject("SideView", screen);
  side->transform().anchorMin = {0.f, 0.f};
  side->transform().anchorMax = {0.f, 1.f};
  side->transform().sizeDelta = {444.f, 0.f};
  // The panel is 444 wide and placed by its centre. At kSideClosedX, -231, its right edge is at
  // -9, just outside the screen; at kSideOpenX, 222, it spans 0 to 444. A new width means new
  // values for both constants and for the entry width passed to RoadMapTheme::Create.
  side->transform().SetAnchoredPosition({StageScene::kSideClosedX, 0.f});
  auto* bg = side->AddComponent<eng::Image>();
  bg->color = {0.06f, 0.08f, 0.15f, 0.96f};  // also swallows touches meant for the map below
  scene->panelSide = side;

  eng::Object* header = EdgeBar("Header", side, 1.f, 170.f);
  eng::Text* title = Label(header, "Title", {0.f, -10.f}, {400.f, 80.f}, 50.f, map_ui::kGold, "RoadMap");
  map_ui::OneLine(title);

  eng::Object* roadmap = Stretched("Roadmap", side);
  // Keeps the list out of the header; the 170 must match the header's height above.
  roadmap->transform().SetOffsetMax({0.f, -170.f});
  roadmap->SetActive(false);
  scene->panelRoadmap = roadmap;

  auto* scroll = roadmap->AddComponent<eng::ScrollRect>();
  roadmap->AddComponent<eng::Image>()->color = eng::Color::Clear();  // catches drags between entries
  scroll->horizontal = false;
  scroll->vertical = true;
  constexpr float kPad = 140.f;
  // Room for the 20 entries plus a pad of 140 at either end. The content is anchored and pivoted
  // at its bottom, so the road map climbs upward from theme 1.
  const float height = RoadMapTheme::kEntryHeight * 20.f + kPad * 2.f;
  eng::Object* content = eng::CreateUIObject("Content", roadmap);
  content->transform().anchorMin = {0.f, 0.f};
  content->transform().anchorMax = {1.f, 0.f};
  content->transform().pivot = {0.5f, 0.f};
  content->transform().sizeDelta = {0.f, height};
  scroll->SetContent(content);
  scene->roadmapScroll = scroll;
  for (int n = 1; n <= 20; ++n) {
    RoadMapTheme* entry = RoadMapTheme::Create(content, n, 444.f);
    auto& t = entry->transform();
    t.anchorMin = t.anchorMax = {0.5f, 0.f};
    // Centres entry n in its own slot: entry 1 sits half an entry above the bottom pad, entry 20
    // half an entry below the top one. The array is 0-based, so theme n is stored at n - 1.
    t.SetAnchoredPosition({0.f, kPad + RoadMapTheme::kEntryHeight * (static_cast<float>(n) - 0.5f)});
    scene->roadmapThemeArray[n - 1] = entry;
  }
}

}  // namespace

void StageScene::BuildScene() {
  eng::Object* canvas = eng::CreateCanvas("Canvas", 0);
  auto* scene = canvas->AddComponent<StageScene>();
  scene->canvas = canvas;
  scene->pfStartPopup = PrefabPool::Instance()->PREFAB_POPUP_GAME_START;

  // Far past any letterbox, so a wide window shows the gradient to its edges.
  eng::Object* backdrop = Stretched("Backdrop", canvas);
  backdrop->transform().SetOffsetMin({-4000.f, -2000.f});
  backdrop->transform().SetOffsetMax({4000.f, 2000.f});
  scene->gradientBackground = GradientBackground::Create(backdrop);

  eng::Object* screen = eng::CreateUIObject("Screen", canvas);
  // The strip fills any window up to four times as wide as it is high (pages and pictures follow).
  screen->AddComponent<VisibleRect>()->maxSize.x = StageScene::kMaxViewWidth;

  // Theme pictures behind everything, moved in step with the strip.
  eng::Object* theme = Stretched("Theme", screen);
  scene->rtTheme = theme;
  eng::Object* themeView = Stretched("ThemeScroll", theme);
  auto* themeScroll = themeView->AddComponent<eng::ScrollRect>();
  themeScroll->horizontal = true;
  themeScroll->vertical = false;
  // The player can't drag this view, only code moves it. Unrestricted movement lets that code set
  // any position without being held to the content's ends.
  themeScroll->interactable = false;
  themeScroll->movementType = eng::ScrollRect::Movement::Unrestricted;
  const float themesWidth = ThemeContainer::kPictureWidth * ThemeContainer::kThemes;
  eng::Object* themes = LeftStrip("Themes", themeView, {themesWidth, 1920.f});
  themes->AddComponent<ThemeContainer>();
  themeScroll->SetContent(themes);
  scene->themeScroll = themeScroll;
  scene->themeContainer = themes;

  eng::Object* panel = Stretched("Panel", screen);
  scene->uiPanel = panel;

  // The theme names and dividers ride along with the strip, under the buttons.
  eng::Object* picturesView = eng::CreateUIObject("Pictures", panel);
  picturesView->transform().anchorMin = {0.f, 0.5f};
  picturesView->transform().anchorMax = {1.f, 0.5f};
  picturesView->transform().sizeDelta = {0.f, kStripHeight};
  scene->picturesGroup = picturesView;
  eng::Object* pictures = LeftStrip("PicturesContainer", picturesView, {StageStrip::kWidth, kStripHeight});
  BuildThemeMarkers(pictures);
  scene->picturesContainer = pictures;

  eng::Object* strip = eng::CreateUIObject("StageScroll", panel);
  strip->transform().anchorMin = {0.f, 0.5f};
  strip->transform().anchorMax = {1.f, 0.5f};
  strip->transform().sizeDelta = {0.f, kStripHeight};
  strip->AddComponent<eng::Image>()->color = eng::Color::Clear();  // drags start anywhere on the strip
  // The strip starts fully transparent, and with it the stage buttons and the focus ring inside
  // it. The theme markers live in the other view and are not affected; the strip shows once the
  // alpha is raised.
  auto* group = strip->AddComponent<eng::CanvasGroup>();
  group->alpha = 0.f;
  // One layout object serves all groups and is also kept in layout_, so the slots the buttons take
  // and the positions used for scrolling come from the same source.
  auto* layout = strip->AddComponent<StageButtonPosition>();
  scene->layout_ = layout->RefTo(layout);
  auto* stageScroll = strip->AddComponent<eng::ScrollRect>();
  stageScroll->horizontal = true;
  stageScroll->vertical = false;
  stageScroll->decelerationRate = 0.08f;
  eng::Object* content = LeftStrip("Content", strip, {StageStrip::kWidth, kStripHeight});
  stageScroll->SetContent(content);
  scene->stageScroll = stageScroll;
  scene->stagePanel = content;

  const eng::Template button = UIStageButton::Template();
  for (int g = 0; g < 3; ++g)
    scene->stageButtonGroups.push_back(
        StageButtonGroup::Create(content, "Group " + std::to_string(g), button, layout));

  // A child of the content, so it scrolls with the stages. It takes no touches, which leaves the
  // button it surrounds clickable.
  eng::Object* ring = eng::CreateUIObject("Focus", content);
  ring->transform().sizeDelta = {214.f, 214.f};
  auto* halo = ring->AddComponent<eng::Image>();
  halo->texture = "Sprites/button_round";
  halo->color = {0.55f, 0.95f, 1.f, 0.75f};
  halo->raycastTarget = false;
  ring->SetActive(false);
  scene->focusRing = ring;

  BuildTopBar(scene, panel);
  BuildBottomBar(scene, panel);
  // "My stage": back to the next stage to play, from wherever the strip was scrolled.
  SBButton* mine = map_ui::RoundButton(panel, "MyStage", {0.f, 0.f}, 112.f, map_ui::kGold, "Sprites/icon_play",
                                       [scene] { scene->GoToMyStage(); });
  mine->transform().anchorMin = mine->transform().anchorMax = {1.f, 0.f};
  // Sits just above the bottom bar: the centre at 372 less the radius of 56 gives 316, 16 over the
  // bar's height of 300. The right edge is 40 from the side, in line with the menu button.
  mine->transform().SetAnchoredPosition({-96.f, 372.f});
  map_ui::Mirrored(mine->object());

  eng::Object* ads = Stretched("AdsPivot", screen);
  scene->adsPivot = ads;

  BuildSideView(scene, screen);
  scene->panelSide->SetActive(false);  // shown only while open
  // Created last so that popups cover everything else, the open side view included.
  scene->uiPopup = Stretched("Popups", screen);
}
