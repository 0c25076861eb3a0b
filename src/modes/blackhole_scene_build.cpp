// The "Blackhole" scene's layout: a dark sky round a turning disc, the score and budget read-outs
// above the board, the menu and hint buttons below it, the clear effects and the popup layer.
#include <algorithm>

#include "core/board.h"
#include "engine/l10n/localized_text.h"
#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gradient_quad.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/text.h"
#include "modes/blackhole_popups.h"
#include "modes/blackhole_scene.h"
#include "modes/play_hud.h"
#include "shell/popup_parts.h"

namespace {

// Room the read-outs take above the board and the buttons below it (canvas units).
constexpr float kTopReserve = 560.f;
// FitBoard takes both reserves off the area's height and moves the board by half their difference.
// The lowest read-outs are placed at y = -494, so a row added under them, or a taller button,
// needs its reserve raised to keep the board clear of it.
constexpr float kBottomReserve = 330.f;
// The board template's frame reaches this far past its grid on each side.
constexpr float kBoardFrame = 36.f;

const eng::Color kLabel{0.74f, 0.68f, 0.95f, 1.f};
const eng::Color kNumber{1.f, 1.f, 1.f, 1.f};
const eng::Color kAccent{0.78f, 0.55f, 1.f, 1.f};

// Both anchors sit on the middle of the parent's top edge, so pos is measured from there and a
// negative y goes down. As the anchors coincide, sizeDelta is the real size. A caller that wants
// another anchor overwrites it afterwards, as the hint texts do.
eng::Object* TopAnchored(eng::Object* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().anchorMin = o->transform().anchorMax = {0.5f, 1.f};
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  return o;
}

// With a term the string comes from LocalizedText; without one the text starts unset and the
// caller or later game code fills it in.
eng::Text* AddText(eng::Object* parent, const char* name, glm::vec2 pos, glm::vec2 size, float fontSize,
                   eng::Color color, const char* font = "Quicksand-Bold", const char* term = nullptr) {
  eng::Object* o = TopAnchored(parent, name, pos, size);
  auto* t = o->AddComponent<eng::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->font = font;
  t->fit = true;
  if (term) o->AddComponent<eng::LocalizedText>()->SetTerm(term);
  return t;
}

eng::ParticleSystem* Particles(eng::Object* parent, const char* name,
                               const std::function<void(eng::ParticleSystem&)>& setup) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  // The object stays off while the component is added and set up, so the system does not go live
  // with default values. setup runs after playOnAwake is cleared and may turn it back on, as
  // "Stars" does.
  o->SetActive(false);
  auto* ps = o->AddComponent<eng::ParticleSystem>();
  ps->playOnAwake = false;
  setup(*ps);
  o->SetActive(true);
  return ps;
}

}  // namespace

void BlackholeScene::BuildScene() {
  eng::Object* root = eng::CreateCanvas("Canvas", 0);
  // The component is added first and its fields are filled as the tree grows. The button callbacks
  // below capture this raw pointer, which is fine because the buttons live under the same root as
  // the component.
  auto* scene = root->AddComponent<BlackholeScene>();
  scene->canvas = root->GetComponent<eng::Canvas>();

  eng::Object* sky = eng::CreateUIObject("Backdrop", root);
  sky->transform().StretchToParent();
  // The offsets push each side outwards, making the sky 1200 units wider and 800 taller than the
  // canvas.
  sky->transform().SetOffsetMin({-600, -400});
  sky->transform().SetOffsetMax({600, 400});  // covers letterbox bars on wide windows
  auto* quad = sky->AddComponent<eng::GradientQuad>();
  quad->SetVertical(eng::Color::FromRgba8(24, 8, 52), eng::Color::FromRgba8(2, 0, 8));
  // The sky covers the whole canvas, so it must not catch presses.
  quad->raycastTarget = false;

  // Far stars drifting into the hole, always on.
  Particles(root, "Stars", [](eng::ParticleSystem& ps) {
    ps.texture = "Sprites/particle_glow";
    ps.playOnAwake = true;
    ps.shape = eng::ParticleSystem::Shape::Circle;
    ps.radius = 900.f;
    // Negative speeds run against the circle's outward direction, which sends the stars inwards. A
    // star covers from 8 * 6 = 48 to 30 * 12 = 360 units in its life.
    ps.startSpeed = eng::FloatRange(-30.f, -8.f);
    ps.startLifetime = eng::FloatRange(6.f, 12.f);
    ps.startSize = eng::FloatRange(4.f, 12.f);
    ps.startColor = eng::Color(0.85f, 0.8f, 1.f, 0.7f);
    // With a mean life of 9 seconds, this keeps about 126 stars alive at once.
    ps.rateOverTime = 14.f;
    ps.FadeOutOverLifetime();
  });
  // The -115 is the board's own offset from FitBoard, (330 - 560) / 2, written out by hand here
  // and for the star burst. If a reserve changes, both literals must follow or the disc and burst
  // drift off the board's centre.
  eng::Object* disc = BlackholeDisc(root, {0.f, -115.f}, 760.f);
  std::vector<eng::Image*> discImages;
  disc->GetComponentsInChildren(discImages);
  // Scaling the alpha instead of setting it keeps the disc's layers in proportion: 0.8 becomes
  // 0.28 and 0.4 becomes 0.14.
  for (eng::Image* img : discImages) img->color = img->color.WithAlpha(img->color.a * 0.35f);

  eng::Object* panel = eng::CreateUIObject("UIPanel", root);
  panel->transform().StretchToParent();
  scene->uiPanel = panel;
  scene->txtBlackHole =
      AddText(panel, "TitleBlackHole", {0, -100}, {900, 80}, 54, kAccent, "Quicksand-Bold", "BlackHole");
  scene->blackScoreTitle = AddText(panel, "ScoreTitle", {0, -175}, {600, 60}, 40, kLabel, "Quicksand-Light", "Score");
  scene->blackScoreTxt = AddText(panel, "Score", {0, -265}, {900, 130}, 118, kNumber);
  scene->blackScoreTxt->text = "0";
  eng::Text* best = AddText(panel, "BestLabel", {-20, -355}, {400, 56}, 36, kLabel, "Quicksand-Light", "Best");
  best->alignH = eng::TextAlignH::Right;
  // The label's right edge is pinned 20 units left of the centre and the number's left edge 20
  // units right of it, so the 40-unit gap stays put whatever the length of either text.
  best->transform().pivot = {1.f, 0.5f};
  scene->topScoreTxt = AddText(panel, "Best", {20, -355}, {400, 56}, 40, kAccent);
  scene->topScoreTxt->alignH = eng::TextAlignH::Left;
  scene->topScoreTxt->transform().pivot = {0.f, 0.5f};

  scene->moveText = AddText(panel, "MovesTitle", {-260, -420}, {440, 56}, 36, kLabel, "Quicksand-Light", "MovesLeft");
  scene->moveCountText = AddText(panel, "Moves", {-260, -490}, {440, 90}, 76, kNumber);
  scene->moveCountText->text = "0";
  scene->flowText = AddText(panel, "LinksTitle", {260, -420}, {440, 56}, 36, kLabel, "Quicksand-Light", "Links");
  // The three boxes of "links / max" abut: this one ends at 180 + 70 = 250, the slash spans 250 to
  // 294 and the maximum starts at 364 - 70 = 294. Aligning the numbers towards the slash keeps
  // them together at any digit count, so move or resize the three as a set.
  scene->flowCountText = AddText(panel, "Links", {180, -490}, {140, 90}, 76, kNumber);
  scene->flowCountText->alignH = eng::TextAlignH::Right;
  AddText(panel, "LinksSlash", {272, -494}, {44, 90}, 60, kLabel)->text = "/";
  scene->flowCountMaxText = AddText(panel, "LinksMax", {364, -494}, {140, 90}, 60, kLabel);
  scene->flowCountMaxText->alignH = eng::TextAlignH::Left;

  // The area between the read-outs and the buttons lifts above the banner; the board's parent inside
  // it is scaled to fit (the board keeps its own scale for its pop-in).
  eng::Object* area = eng::CreateUIObject("GameArea", root);
  area->transform().StretchToParent();
  scene->gameArea = area;
  eng::Object* game = eng::CreateUIObject("GameParent", area);
  const float extent = Board::kExtent + 2.f * kBoardFrame;
  game->transform().sizeDelta = {extent, extent};
  scene->gameParent = game;
  // Must come after gameArea and gameParent are set, since FitBoard returns without doing anything
  // when either is null.
  scene->FitBoard();

  scene->txtStatus = AddText(root, "Status", {0, -1000}, {960, 200}, 52, kNumber);

  eng::Object* bottom = eng::CreateUIObject("UIBottom", panel);
  bottom->transform().anchorMin = {0.f, 0.f};
  bottom->transform().anchorMax = {1.f, 0.f};
  bottom->transform().pivot = {0.5f, 0.f};
  // The anchors already span the parent's full width, so the x part adds nothing and only the
  // height is given.
  bottom->transform().sizeDelta = {0, kBottomReserve};
  scene->uiBottom = bottom;
  using popup_parts::RoundButton;
  scene->btnMenu = RoundButton(bottom, "Menu", 170, {-300, 0}, eng::Color(1, 1, 1, 0.16f), "Sprites/icon_menu",
                               [scene] { scene->ShowMenu(); });

  scene->btnUndo =
      play_hud::MakeUndoButton(bottom, 170, {0, 0}, eng::Color(1, 1, 1, 0.16f), [scene] { scene->UndoMove(); });

  // The highlight behind the hint button after a long idle spell: a pulsing glow and a turning spark.
  eng::Object* highlight = eng::CreateUIObject("HintHighlighter", bottom);
  highlight->transform().sizeDelta = {340, 340};
  highlight->transform().SetAnchoredPosition({300, 0});
  auto* glow = highlight->AddComponent<eng::Image>();
  glow->texture = "Sprites/particle_glow";
  glow->color = eng::Color(0.95f, 0.8f, 0.35f, 0.9f);
  glow->raycastTarget = false;
  // One way takes 0.6 seconds, so a full pulse from 1 to 1.25 and back lasts 1.2 seconds. The glow
  // is created before the hint button under the same parent, which keeps it behind.
  eng::tw::Scale(highlight, 1.25f, 0.6f).SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutSine);
  highlight->SetActive(false);
  scene->hintHighlighter = highlight;
  eng::Object* light = eng::CreateUIObject("HintLight", bottom);
  light->transform().sizeDelta = {260, 260};
  light->transform().SetAnchoredPosition({300, 0});
  auto* spark = light->AddComponent<eng::Image>();
  spark->texture = "Sprites/particle_spark";
  spark->color = eng::Color(1.f, 0.95f, 0.7f, 0.9f);
  spark->raycastTarget = false;
  // A whole turn at linear speed ends at the angle it began with, so the endless loop shows no
  // jump or pause.
  eng::tw::Rotate(light, 360.f, 3.f).SetRelative().SetEase(eng::Ease::Linear).SetLoops(-1);
  light->SetActive(false);
  scene->hintLight = light;

  scene->btnHint = RoundButton(bottom, "Hint", 170, {300, 0}, eng::Color(1, 1, 1, 0.16f), "Sprites/icon_hint",
                               [scene] { scene->UseHint(); });
  eng::Object* badge = eng::CreateUIObject("Badge", scene->btnHint->object());
  badge->transform().anchorMin = badge->transform().anchorMax = {1.f, 1.f};
  badge->transform().sizeDelta = {84, 84};
  badge->transform().SetAnchoredPosition({-14, -14});
  auto* badgeImg = badge->AddComponent<eng::Image>();
  badgeImg->texture = "Sprites/button_round";
  badgeImg->color = eng::Color(0.85f, 0.3f, 0.55f, 1.f);
  // The badge overlaps the button's corner; a press on it has to reach the button beneath.
  badgeImg->raycastTarget = false;
  scene->hintBadge = badge;
  scene->hintCountText = AddText(badge, "Count", {0, 0}, {84, 84}, 40, kNumber);
  // AddText anchors to the top edge, which would centre the number on the badge's rim. The anchors
  // move to the middle and the position is then set again relative to them.
  scene->hintCountText->transform().anchorMin = scene->hintCountText->transform().anchorMax = {0.5f, 0.5f};
  scene->hintCountText->transform().SetAnchoredPosition({0, 0});
  // Shown in the badge's place when no hint is left (the badge hides with the count).
  scene->hintFreeText =
      AddText(scene->btnHint->object(), "Free", {0, 0}, {150, 60}, 32, kNumber, "Quicksand-Bold", "HintFree");
  scene->hintFreeText->transform().anchorMin = scene->hintFreeText->transform().anchorMax = {1.f, 1.f};
  scene->hintFreeText->transform().SetAnchoredPosition({-14, -14});
  // This text uses the same corner and offset as the badge, so only one of the two should be
  // active at a time.
  scene->hintFreeText->object()->SetActive(false);

  scene->starBoom = Particles(root, "StarBoom", [](eng::ParticleSystem& ps) {
    ps.texture = "Sprites/particle_star";
    ps.looping = false;
    ps.duration = 1.2f;
    // No steady emission: all the stars come from the burst, and without looping one Play gives
    // one explosion.
    ps.rateOverTime = 0.f;
    ps.bursts = {eng::ParticleBurst{0.f, 60, 1, 0.01f}};
    ps.shape = eng::ParticleSystem::Shape::Point;
    ps.startLifetime = eng::FloatRange(0.6f, 1.2f);
    ps.startSpeed = eng::FloatRange(500.f, 1300.f);
    ps.startSize = eng::FloatRange(30.f, 70.f);
    ps.startRotation = eng::FloatRange(0.f, 360.f);
    ps.startColor = eng::Color(1.f, 0.85f, 0.45f, 1.f);
    ps.gravityModifier = 0.6f;
    ps.FadeOutOverLifetime();
  });
  scene->starBoom->transform().SetAnchoredPosition({0.f, -115.f});
  scene->starSnow = Particles(root, "StarSnow", [](eng::ParticleSystem& ps) {
    ps.texture = "Sprites/particle_star";
    // Unlike the burst, this system loops and goes on falling until it is stopped.
    ps.looping = true;
    ps.duration = 1.f;
    ps.rateOverTime = 40.f;
    ps.shape = eng::ParticleSystem::Shape::Cone;
    ps.radius = 560.f;
    ps.angle = 10.f;
    // The emitter sits high above the centre and the negative speeds send the stars down from it.
    // They fall between 220 * 3 = 660 and 420 * 5 = 2100 units before they are gone.
    ps.startSpeed = eng::FloatRange(-420.f, -220.f);
    ps.startLifetime = eng::FloatRange(3.f, 5.f);
    ps.startSize = eng::FloatRange(18.f, 40.f);
    ps.startRotation = eng::FloatRange(0.f, 360.f);
    ps.startColor = eng::Color(1.f, 0.92f, 0.7f, 0.9f);
    ps.FadeOutOverLifetime();
  });
  scene->starSnow->transform().SetAnchoredPosition({0.f, 1000.f});

  eng::Object* pivot = eng::CreateUIObject("AdsPivot", root);
  pivot->transform().anchorMin = pivot->transform().anchorMax = {0.5f, 0.f};
  pivot->transform().pivot = {0.5f, 0.f};
  // A zero-size point on the middle of the bottom edge: it marks a position and takes no room.
  pivot->transform().sizeDelta = {0, 0};
  scene->adsPivot = pivot;

  // Created last under the root, so popups lie over the board, the buttons and the effects.
  eng::Object* popups = eng::CreateUIObject("UIPopup", root);
  popups->transform().StretchToParent();
  scene->uiPopup = popups;
}

void BlackholeScene::FitBoard() {
  if (!gameArea || !gameParent) return;
  const glm::vec2 area = gameArea->transform().size();
  const float extent = Board::kExtent + 2.f * kBoardFrame;
  // The tighter direction decides. An area of 1080 x 1920 leaves 1010 across and 1030 down, so the
  // width sets the scale; at 1080 x 1800 only 910 is left down and the height does. The 70 is a
  // margin of 35 on each side.
  const float fit = std::min(area.x - 70.f, area.y - kTopReserve - kBottomReserve) / extent;
  // An area shorter than the two reserves, 890 in all, gives a negative fit that would mirror the
  // board. The floor keeps the scale positive, at the price of overlapping the read-outs when
  // space is that short.
  const float scale = std::max(fit, 0.3f);
  gameParent->transform().localScale = {scale, scale, 1.f};
  // Centres the board in the space between the reserves: the larger one on top moves it down by
  // 115.
  gameParent->transform().SetAnchoredPosition({0.f, (kBottomReserve - kTopReserve) * 0.5f});
}

void BlackholeScene::RegisterTemplates() { RegisterBlackholePopupTemplates(); }
