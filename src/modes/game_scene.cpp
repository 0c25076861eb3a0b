// The "Game" scene's layout: theme backdrop, board area, read-outs, menu and hint buttons, effects and
// the popup layer, around a GameController.
#include <algorithm>
#include <cmath>

#include "engine/screen.h"
#include "engine/tween/tw.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "modes/game_controller.h"
#include "modes/play_hud.h"
#include "modes/stage_button_position.h"
#include "modes/stage_helpers.h"
#include "modes/theme_backdrop.h"
#include "shell/popup_parts.h"
#include "shell/rtl_mirror.h"

namespace {

using popup_parts::Label;
using popup_parts::Picture;

// Keeps its object stretched over the parent and past it to the window's edges, so a wide or
// tall window shows the backdrop to its borders rather than bands of the clear colour.
class CoverWindow : public eng::Component {
 public:
  // Fitting in Awake gives the object its reach before its first frame; fitting again in
  // LateUpdate follows a window that is resized later.
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }

 private:
  // Works out how far the visible area runs past the parent on each side and adds the margin. With
  // a parent 1080 wide and 1400 visible, the reach is (1400 - 1080) / 2 + 64 = 224 on the left and
  // on the right. Where the window is no larger than the parent, the overhang is held at 0 and the
  // margin alone remains.
  void Fit() {
    const eng::Object* parent = object()->parent();
    if (!parent) return;
    const eng::Rect v = eng::Screen::VisibleWorldRect();
    const glm::vec2 size = parent->transform().size();
    constexpr float kMargin = 64.f;  // the finish animation tilts the board past the edge
    const glm::vec2 reach{std::max(0.f, (v.width - size.x) * 0.5f) + kMargin,
                          std::max(0.f, (v.height - size.y) * 0.5f) + kMargin};
    // A computed reach is at least 64, so the initial -1 can't match and the first call with a
    // parent goes through. Afterwards an unchanged reach needs no work, because the stretched
    // anchors follow the parent by themselves.
    if (reach == reach_) return;
    reach_ = reach;
    transform().StretchToParent();
    // Offsets are taken from the stretched corners, so a negative minimum and a positive maximum
    // both push outwards.
    transform().SetOffsetMin(-reach);
    transform().SetOffsetMax(reach);
  }
  glm::vec2 reach_{-1.f};
};

// The theme strip shows its neighbouring pictures where the window is wider than the canvas
// (no clip at the canvas edge), so it keeps as many of them as that width needs.
class ThemeReach : public eng::Component {
 public:
  GameController* controller = nullptr;
  void LateUpdate() override {
    ThemeContainer* themes = controller ? controller->themeContainer : nullptr;
    if (!themes) return;
    // Half of the extra width lies on each side, and it is rounded up to whole pictures. An extra
    // of three picture widths is 1.5 per side, which rounds to 2 and gives a reach of 3; a window
    // no wider than the reference keeps a reach of 1.
    const float extra = std::max(0.f, eng::Screen::VisibleWorldRect().width - eng::Screen::kReferenceWidth);
    const int reach = 1 + static_cast<int>(std::ceil(extra * 0.5f / ThemeContainer::kPictureWidth));
    if (reach == themes->reach) return;
    themes->reach = reach;
    // The index is set again, though it is the same one, so that the new reach is applied now and
    // not at the next theme change. A negative index means that no theme has been chosen yet, and
    // the stored reach then waits for the first one.
    if (controller->bgColorIndex >= 0) themes->SetIndex(controller->bgColorIndex);
  }
};

// The parent has to be given at creation, since CoverWindow measures itself against it and does
// nothing without one.
eng::Object* Overscan(const std::string& name, eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->AddComponent<CoverWindow>();
  return o;
}

eng::Object* Stretched(const std::string& name, eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().StretchToParent();
  return o;
}

// Both anchors sit at the middle of the parent's top edge, so `pos` is measured from there and a
// negative y goes down: {0, -170} is 170 units below the top. Label gets a position of zero
// because the real one only makes sense after the anchors have moved.
eng::Text* TopLabel(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, float fontSize,
                    eng::Color color, const std::string& font) {
  eng::Text* t = Label(parent, name, size, {0, 0}, fontSize, color, font);
  t->transform().anchorMin = t->transform().anchorMax = {0.5f, 1.f};
  t->transform().SetAnchoredPosition(pos);
  return t;
}

// A read-out column: a caption term over a value.
eng::Text* ReadOut(eng::Object* parent, const std::string& name, const std::string& term, float x) {
  eng::Text* caption = TopLabel(parent, name + "Caption", {x, -300}, {330, 60}, 40, popup_parts::kBodyColor,
                                "Quicksand-Light");
  stage_helpers::BindTerm(caption, term);
  // Right to left, the columns swap sides with the language (moves on the right, time on the left).
  caption->object()->AddComponent<RtlMirror>();
  // The value sits 65 units below its caption and carries its own RtlMirror, as the two are
  // siblings and neither would move with the other.
  eng::Text* value = TopLabel(parent, name, {x, -365}, {330, 80}, 62, eng::Color::White(), "Quicksand-Bold");
  value->object()->AddComponent<RtlMirror>();
  return value;
}

// The stage title that shows briefly at every game start (re-enabled by StartGame).
class StageToast : public eng::Component {
 public:
  void OnEnable() override {
    auto* group = object()->GetComponent<eng::CanvasGroup>();
    if (!group) return;
    // A toast enabled again while its last run is still playing would have two sequences driving
    // the same alpha. The kill finds the old one through the group, which is why the sequence
    // below names the group as its target.
    eng::Tweens::Kill(group);
    group->alpha = 0.f;
    object()->transform().localScale = glm::vec3(0.85f, 0.85f, 1.f);
    // The scale runs beside the fade in and outlasts it by 0.15 s; then come the 0.9 s hold and
    // the 0.4 s fade out. Nothing here deactivates the object at the end: it stays enabled at
    // alpha 0, so it must be switched off and on again for the next showing.
    eng::tw::NewSequence()
        .Append(eng::tw::FadeAlpha(group, 1.f, 0.3f))
        .Join(eng::tw::Scale(object(), 1.f, 0.45f).SetEase(eng::Ease::OutBack))
        .AppendInterval(0.9f)
        .Append(eng::tw::FadeAlpha(group, 0.f, 0.4f))
        .SetTarget(group);
  }
};

eng::ParticleSystem* StarBoom(eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject("StarBoom", parent);
  auto* ps = o->AddComponent<eng::ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 1.f;
  // With no steady rate, the stars come from the burst at time 0 alone, and since the system
  // doesn't loop, each play gives one explosion.
  ps->rateOverTime = 0.f;
  ps->bursts = {{0.f, 60, 1, 0.01f}};
  ps->shape = eng::ParticleSystem::Shape::Circle;
  ps->radius = 60.f;
  ps->startSpeed = {700.f, 1500.f};
  ps->startLifetime = {0.8f, 1.4f};
  ps->startSize = {36.f, 80.f};
  ps->startRotation = {0.f, 360.f};
  ps->gravityModifier = 1.2f;
  ps->startColor = eng::Color(1.f, 0.9f, 0.5f, 1.f);
  ps->texture = "Sprites/particle_star";
  ps->FadeOutOverLifetime();
  ps->StopAndClear();  // adding the component played it already; it waits for the clear
  return ps;
}

eng::ParticleSystem* StarSnow(eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject("StarSnow", parent);
  o->transform().anchorMin = o->transform().anchorMax = {0.5f, 1.f};
  // The emitter sits 60 units above the top edge, so the stars drift into view and don't pop up
  // inside it.
  o->transform().SetAnchoredPosition({0.f, 60.f});
  o->transform().localEulerAngles = {0.f, 0.f, 180.f};  // the cone points down
  auto* ps = o->AddComponent<eng::ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = true;
  // At 14 stars a second living 6 to 9 seconds, roughly 84 to 126 are alive at once when the snow
  // has settled in. Raising the rate or the lifetime multiplies that number.
  ps->rateOverTime = 14.f;
  ps->shape = eng::ParticleSystem::Shape::Cone;
  ps->angle = 10.f;
  ps->radius = 620.f;
  ps->startSpeed = {160.f, 320.f};
  ps->startLifetime = {6.f, 9.f};
  ps->startSize = {22.f, 52.f};
  ps->startRotation = {0.f, 360.f};
  ps->startColor = eng::Color(1.f, 1.f, 1.f, 0.9f);
  ps->texture = "Sprites/particle_star";
  // This system loops, so if it were left running here it would snow from the moment the scene is
  // built.
  ps->StopAndClear();
  return ps;
}

}  // namespace

// The canvas children are created back to front: backdrop, theme, veil, board, read-outs, effects,
// toast and popups. Moving a block changes what covers what. The controller is added before them
// so that its fields can be filled along the way and the button callbacks can capture it.
GameController* GameController::BuildScene() {
  eng::Object* canvas = eng::CreateCanvas("Canvas", 0);
  auto* gc = canvas->AddComponent<GameController>();
  gc->canvas = canvas->GetComponent<eng::Canvas>();

  // Backdrop: the theme's gradient, then the theme strip scrolled to the stage.
  eng::Object* backdrop = Overscan("Backdrop", canvas);
  gc->gradientBackground = GradientBackground::Create(backdrop);

  // The theme view is only as large as the canvas, unlike the backdrop and the veil, because the
  // scroll position is worked out against the view's width.
  gc->rtTheme = Stretched("Theme", canvas);
  auto* scroll = gc->rtTheme->AddComponent<eng::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->interactable = false;  // the backdrop follows the stage; the player does not drag it
  scroll->inertia = false;
  scroll->movementType = eng::ScrollRect::Movement::Clamped;
  gc->themeSlots = gc->rtTheme->AddComponent<StageButtonPosition>();
  eng::Object* strip = eng::CreateUIObject("ThemeContainer", gc->rtTheme);
  // The strip hangs from the left edge of the view, takes its full height and is as wide as all
  // the pictures side by side. Scrolling to a later stage therefore moves it towards negative x.
  strip->transform().anchorMin = {0.f, 0.f};
  strip->transform().anchorMax = {0.f, 1.f};
  strip->transform().pivot = {0.f, 0.5f};
  strip->transform().sizeDelta = {ThemeContainer::kPictureWidth * ThemeContainer::kThemes, 0.f};
  scroll->SetContent(strip);
  // A mask on the scroll view would cut off the neighbouring pictures that ThemeReach keeps for
  // wide windows.
  if (auto* mask = gc->rtTheme->GetComponent<eng::RectMask>()) mask->SetEnabled(false);
  // ThemeReach looks the container up through the controller in each LateUpdate and accepts null,
  // so it can be added before themeContainer is set below.
  gc->rtTheme->AddComponent<ThemeReach>()->controller = gc;
  gc->themeScroll = scroll;
  gc->themeContainer = strip->AddComponent<ThemeContainer>();
  // A veil over the picture keeps the board and the read-outs legible on bright themes.
  Picture(Overscan("Veil", canvas), "Shade", "", {0, 0}, {0, 0}, eng::Color(0.02f, 0.03f, 0.08f, 0.28f))
      ->transform()
      .StretchToParent();

  // A point without size at the middle of the bottom edge.
  gc->adsPivot = eng::CreateUIObject("AdsPivot", canvas);
  gc->adsPivot->transform().anchorMin = gc->adsPivot->transform().anchorMax = {0.5f, 0.f};
  gc->adsPivot->transform().pivot = {0.5f, 0.f};
  gc->adsPivot->transform().sizeDelta = {0.f, 0.f};

  // The board, scaled from its 540 units to most of the canvas width.
  gc->gameParent = Stretched("GameParent", canvas);
  // 540 x 1.8 = 972, which leaves 54 units on either side of a canvas 1080 wide. Whatever is
  // placed under this object is measured in the smaller board units.
  gc->gameParent->transform().localScale = {1.8f, 1.8f, 1.f};

  // Read-outs and buttons.
  gc->uiPanel = Stretched("UIPanel", canvas);
  gc->stageText = TopLabel(gc->uiPanel, "Stage", {0, -170}, {900, 120}, 92, popup_parts::kTitleColor,
                           "Quicksand-Light");
  gc->txtBoardNote = TopLabel(gc->uiPanel, "BoardNote", {0, -252}, {1000, 56}, 34, popup_parts::kBodyColor,
                              "Quicksand-Light");
  gc->moveCountText = ReadOut(gc->uiPanel, "Moves", "Moves", -340);
  // This column's own value is just the fixed slash; the two numbers around it are separate
  // labels, so each can change without the other being laid out again.
  eng::Text* links = ReadOut(gc->uiPanel, "Links", "Links", 0);
  links->text = "/";
  // The count is right-aligned and ends at -72 + 55 = -17, while the maximum is left-aligned and
  // starts at 72 - 55 = 17. The 34 units between them hold the slash, and longer numbers grow away
  // from it. Neither label has an RtlMirror, so the count stays to the left of the maximum in
  // every language.
  gc->flowCountText = TopLabel(gc->uiPanel, "LinkCount", {-72, -365}, {110, 80}, 62, eng::Color::White(),
                               "Quicksand-Bold");
  gc->flowCountText->alignH = eng::TextAlignH::Right;
  gc->flowCountMaxText = TopLabel(gc->uiPanel, "LinkMax", {72, -365}, {110, 80}, 62, eng::Color::White(),
                                  "Quicksand-Bold");
  gc->flowCountMaxText->alignH = eng::TextAlignH::Left;
  gc->playTimeText = ReadOut(gc->uiPanel, "Time", "Time", 340);

  // A band 360 units high along the bottom edge, as wide as the panel, which holds the three round
  // buttons.
  gc->uiBottom = eng::CreateUIObject("UIBottom", gc->uiPanel);
  gc->uiBottom->transform().anchorMin = {0.f, 0.f};
  gc->uiBottom->transform().anchorMax = {1.f, 0.f};
  gc->uiBottom->transform().pivot = {0.5f, 0.f};
  gc->uiBottom->transform().sizeDelta = {0.f, 360.f};
  // The callbacks keep a plain pointer to the controller. That works because the buttons live
  // under the very canvas that carries it.
  gc->btnMenu = popup_parts::RoundButton(gc->uiBottom, "Menu", 170, {-330, 0}, eng::Color(1, 1, 1, 0.18f),
                                         "Sprites/icon_menu", [gc] { gc->ShowMenu(); });

  gc->btnUndo = play_hud::MakeUndoButton(gc->uiBottom, 170, {0, 0}, eng::Color(1, 1, 1, 0.18f), [gc] { gc->UndoMove(); });

  // Created before the hint button so that the glow lies behind it, at the same centre.
  gc->hintHighlighter = Picture(gc->uiBottom, "HintHighlighter", "Sprites/stage_glow", {300, 300}, {330, 0},
                                eng::Color(1.f, 0.85f, 0.35f, 0.9f))
                            ->object();
  // A loop count of -1 repeats without end, and Yoyo swings the size back and forth between 1 and
  // 1.18.
  eng::tw::Scale(gc->hintHighlighter, 1.18f, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
  gc->hintHighlighter->SetActive(false);
  gc->btnHint = popup_parts::RoundButton(gc->uiBottom, "Hint", 170, {330, 0}, eng::Color(1, 1, 1, 0.18f),
                                         "Sprites/icon_hint", [gc] { gc->UseHint(); });
  gc->hintLight = Picture(gc->btnHint->object(), "HintLight", "Sprites/particle_glow", {220, 220}, {0, 0},
                          eng::Color(1.f, 0.95f, 0.6f, 0.55f))
                      ->object();
  gc->hintLight->SetActive(false);
  // The count is a child of the badge, so switching the badge off hides both. The "free" label
  // hangs on the button itself and can be shown without the badge.
  eng::Object* badge = Picture(gc->btnHint->object(), "Badge", "Sprites/button_round", {80, 80}, {62, 62},
                               eng::Color(0.93f, 0.33f, 0.36f, 1.f))
                           ->object();
  gc->hintCountText = Label(badge, "Count", {80, 80}, {0, 2}, 44, eng::Color::White());
  gc->hintFreeText = Label(gc->btnHint->object(), "Free", {200, 60}, {0, -110}, 40, popup_parts::kTitleColor);
  stage_helpers::BindTerm(gc->hintFreeText, "HintFree");
  gc->hintBadge = badge;

  // Effects above the board.
  eng::Object* fx = Stretched("Effects", canvas);
  gc->starBoom = StarBoom(fx);
  gc->starSnow = StarSnow(fx);

  gc->stagePopup = eng::CreateUIObject("StagePopup", canvas);
  gc->stagePopup->transform().sizeDelta = {1080, 240};
  // The group goes on before StageToast, which looks it up when enabled and does nothing without
  // it.
  gc->stagePopup->AddComponent<eng::CanvasGroup>()->alpha = 0.f;
  gc->stagePopup->AddComponent<StageToast>();
  Picture(gc->stagePopup, "Band", "Sprites/panel", {1080, 220}, {0, 0}, eng::Color(0.f, 0.f, 0.f, 0.45f));
  gc->txtCurrentStage = Label(gc->stagePopup, "Stage", {1000, 180}, {0, 0}, 120, eng::Color::White(),
                              "Quicksand-Light");
  // The toast plays from OnEnable, so the object has to start inactive for the first activation to
  // trigger it.
  gc->stagePopup->SetActive(false);

  // Popups get the last layer, above the effects and the toast.
  gc->uiPopup = Stretched("Popups", canvas);
  return gc;
}
