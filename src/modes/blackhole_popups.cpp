// The black-hole start and result popups: their actions and their templates.
#include "modes/blackhole_popups.h"

#include <string>

#include "engine/l10n/localized_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/tween/tw.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "fx/vx_animation.h"
#include "modes/blackhole_scene.h"
#include "state/define.h"
#include "shell/indicator.h"
#include "shell/popup_parts.h"
#include "registry/prefab_pool.h"

namespace {

// Play and PlayAgain both go to this one scene, so every run started from a popup begins through
// BlackholeScene's Start and BeginRun.
constexpr const char* kSceneBlackhole = BlackholeScene::kSceneName;
constexpr float kOpenSeconds = 0.35f;
constexpr float kCloseSeconds = 0.25f;

std::string Grouped(int32_t n) { return VxAnimation::FormatNumber(n, VxAnimation::NumberStyle::Comma); }

// `term` is a localization key, not display text. Returning the same text lets the call wrap a
// Label while the caller keeps the pointer; `text` must not be null.
eng::Text* Term(eng::Text* text, const char* term) {
  text->object()->AddComponent<eng::LocalizedText>()->SetTerm(term);
  return text;
}

// "Popup Open" grows the panel in; "Popup Close" shrinks and fades it, then closes the popup.
void AddStates(eng::Animator* anim, VxPopup* popup) {
  eng::AnimationClip open("Popup Open", kOpenSeconds);
  // The panel scales from 0.7 to 1 over 0.35 s, but alpha is full at 60% of that, 0.21 s, so the
  // OutBack overshoot is seen on an opaque panel. The scale track finds its child by the name
  // "Panel", which BuildCommon must keep.
  open.Scale({{0.f, {0.7f, 0.7f}, eng::Ease::OutBack}, {kOpenSeconds, {1.f, 1.f}}}, "Panel")
      .Alpha({{0.f, 0.f, eng::Ease::OutQuad}, {kOpenSeconds * 0.6f, 1.f}});
  anim->AddState(std::move(open));
  eng::AnimationClip close("Popup Close", kCloseSeconds);
  close.Scale({{0.f, {1.f, 1.f}, eng::Ease::InBack}, {kCloseSeconds, {0.8f, 0.8f}}}, "Panel")
      .Alpha({{0.f, 1.f, eng::Ease::InQuad}, {kCloseSeconds, 0.f}});
  // The callback outlives this function inside the animator, so it holds a Ref and checks it
  // rather than trusting a raw popup pointer.
  eng::Ref<VxPopup> self = popup->RefTo(popup);
  anim->AddState(std::move(close), [self] {
    if (VxPopup* p = self.get()) p->Close();
  });
  // Opening needs no call: the default state plays by itself, while "Popup Close" runs only when a
  // popup method asks for it.
  anim->defaultState = "Popup Open";
  // Unscaled time lets the clips finish, and the popup close, even when game time is slowed or
  // stopped.
  anim->useUnscaledTime = true;
}

}  // namespace

eng::Object* BlackholeDisc(eng::Object* parent, glm::vec2 pos, float size) {
  using namespace popup_parts;
  eng::Object* o = eng::CreateUIObject("BlackholeBG", parent);
  o->transform().sizeDelta = {size, size};
  o->transform().SetAnchoredPosition(pos);
  // Later siblings draw over earlier ones, so the order runs from the glow at the back to the dark
  // core in front. At size 300 the glow is 450 wide, the ring 300, the spark 270 and the core 186.
  Picture(o, "Glow", "Sprites/particle_glow", glm::vec2(size * 1.5f), {0, 0}, eng::Color(0.55f, 0.3f, 1.f, 0.8f));
  eng::Object* ring =
      Picture(o, "Ring", "Sprites/particle_ring", glm::vec2(size), {0, 0}, eng::Color(0.8f, 0.6f, 1.f, 1.f))->object();
  Picture(o, "Spark", "Sprites/particle_spark", glm::vec2(size * 0.9f), {0, 0}, eng::Color(1.f, 0.85f, 1.f, 0.7f));
  Picture(o, "Core", "Sprites/button_round", glm::vec2(size * 0.62f), {0, 0}, eng::Color(0.02f, 0.f, 0.05f, 1.f));
  // The disc makes a turn in 8 s and the ring is driven the other way in 5 s. Linear easing keeps
  // the speed even where one loop meets the next, and -1 repeats without end.
  eng::tw::Rotate(o, -360.f, 8.f).SetRelative().SetEase(eng::Ease::Linear).SetLoops(-1);
  eng::tw::Rotate(ring, 360.f, 5.f).SetRelative().SetEase(eng::Ease::Linear).SetLoops(-1);
  return o;
}

namespace {

// One row of the score table: label on the left, number on the right.
eng::Text* ScoreRow(eng::Object* grid, const char* name, const char* term, float y, float numberSize) {
  using namespace popup_parts;
  eng::Object* row = eng::CreateUIObject(name, grid);
  row->transform().sizeDelta = {640, 110};
  row->transform().SetAnchoredPosition({0, y});
  auto* bg = row->AddComponent<eng::Image>();
  bg->texture = "Sprites/button_pill";
  bg->type = eng::Image::Type::Sliced;
  bg->border = glm::vec4(64.f);
  // Border 64 divided by 64/55 gives corners of 55 units, half the row's height of 110, so the
  // ends are full half circles. A change of row height needs the 55 changed with it.
  bg->pixelsPerUnitMultiplier = 64.f / 55.f;
  bg->color = eng::Color(0.12f, 0.08f, 0.24f, 0.9f);
  bg->raycastTarget = false;
  // The label spans x -300 to 60 and the value 40 to 300, which leaves 20 units free at each end
  // of the 640 wide row.
  eng::Text* label = Term(Label(row, "Label", {360, 90}, {-120, 0}, 42, kBodyColor, "Quicksand-Light"), term);
  label->alignH = eng::TextAlignH::Left;
  eng::Text* value = Label(row, "Value", {260, 90}, {170, 0}, numberSize, kTitleColor);
  value->alignH = eng::TextAlignH::Right;
  value->text = "0";
  return value;
}

// The parts both popups share: dim root, panel, disc, title, the hidden column heads, a
// scrolling body text and the score table.
template <class P>
P* BuildCommon(eng::Object* parent, const char* name, const char* titleTerm, const char* bodyTerm, float panelH) {
  using namespace popup_parts;
  eng::Object* root = PopupRoot(name, parent);
  root->AddComponent<eng::CanvasGroup>();
  P* popup = root->AddComponent<P>();
  // The name matters: the scale tracks and both builders' Find("Panel") look this object up by it.
  eng::Object* panel = eng::CreateUIObject("Panel", root);
  panel->transform().sizeDelta = {900, panelH};
  Panel(panel, {900, panelH});
  // The panel's upper edge, measured from its centre: 520 for the start popup and 690 for the
  // result popup. The shared parts are placed down from it, so both headers look alike at either
  // height.
  const float top = panelH * 0.5f;

  // Centred 40 below the edge with a radius of 150, the disc rises 110 units above the panel.
  popup->blackholeBG = BlackholeDisc(panel, {0, top - 40}, 300);
  Term(Label(panel, "Title", {800, 110}, {0, top - 250}, 72, kTitleColor), titleTerm);

  eng::Object* scroll = eng::CreateUIObject("Scroll", panel);
  scroll->transform().sizeDelta = {760, 190};
  scroll->transform().SetAnchoredPosition({0, top - 400});
  auto* scrollRect = scroll->AddComponent<eng::ScrollRect>();
  eng::Object* content = eng::CreateUIObject("Content", scroll);
  // Anchored across the viewport's top edge with the pivot on top, the content takes the
  // viewport's width, and any added height extends downward.
  content->transform().anchorMin = {0.f, 1.f};
  content->transform().anchorMax = {1.f, 1.f};
  content->transform().pivot = {0.5f, 1.f};
  content->transform().sizeDelta = {0, 190};
  eng::Text* body = Term(Label(content, "Body", {760, 190}, {0, 0}, 38, kBodyColor, "Quicksand-Light"), bodyTerm);
  body->transform().anchorMin = body->transform().anchorMax = {0.5f, 1.f};
  body->transform().pivot = {0.5f, 1.f};
  scrollRect->SetViewport(scroll);
  scrollRect->SetContent(content);
  scrollRect->movementType = eng::ScrollRect::Movement::Clamped;
  popup->scroll = scroll;

  eng::Object* grid = eng::CreateUIObject("GridRank", panel);
  grid->transform().sizeDelta = {640, 260};
  // Row positions are relative to this grid, whose centre is at -120 on the start panel and 50 on
  // the result panel.
  grid->transform().SetAnchoredPosition({0, top - 640});
  popup->gridRank = grid;
  eng::Object* titles = eng::CreateUIObject("Titles", grid);
  titles->transform().sizeDelta = {640, 50};
  titles->transform().SetAnchoredPosition({0, 160});
  Term(Label(titles, "Rank", {300, 50}, {-170, 0}, 30, kNeutral), "Records");
  Term(Label(titles, "Score", {300, 50}, {170, 0}, 30, kNeutral), "Score");
  popup->titles = titles;

  eng::Object* spinner = Picture(grid, "Indicator", "Sprites/particle_ring", {80, 80}, {0, 0})->object();
  spinner->SetActive(false);
  popup->indicator = spinner;

  popup->anim = root->AddComponent<eng::Animator>();
  AddStates(popup->anim, popup);
  return popup;
}

eng::Object* BuildStartPopup(eng::Object* parent) {
  using namespace popup_parts;
  auto* p = BuildCommon<StartPopupBlackhole>(parent, "StartPopupBlackhole", "BlackHole", "BlackHoleIntro", 1040);
  eng::Object* panel = p->object()->Find("Panel");
  p->txtTopScore = ScoreRow(p->gridRank, "Best", "BestScore", 40, 56);
  // The stored best is read when the popup is built; it shows 0 when none has been saved.
  p->txtTopScore->text = Grouped(eng::PrefStore::Instance().GetInt(Define::kBLACK_TOP_SCORE, 0));
  eng::Text* caption = nullptr;
  // The lambda's raw `p` is the popup at the root above this button. PillButton hands back its
  // caption through the last pointer argument, and Term needs it filled.
  PillButton(
      panel, "Play", {520, 140}, {0, -350}, kPrimary, [p] { p->StartGame(); }, &caption, "Sprites/icon_play");
  Term(caption, "Play");
  RoundButton(panel, "Close", 110, {390, 460}, kNeutral, "Sprites/icon_close", [p] { p->OnClickClose(); });
  return p->object();
}

eng::Object* BuildSuccessPopup(eng::Object* parent) {
  using namespace popup_parts;
  auto* p =
      BuildCommon<SuccessPopupBlackhole>(parent, "SuccessPopupBlackhole", "BlackHoleOver", "BlackHoleResult", 1380);
  eng::Object* panel = p->object()->Find("Panel");
  // Rows sit 120 apart and are 110 high, leaving gaps of 10. The numbers stay "0" until Show fills
  // them.
  p->txtScore = ScoreRow(p->gridRank, "Score", "Score", 60, 64);
  p->txtTopScore = ScoreRow(p->gridRank, "Best", "BestScore", -60, 52);
  p->txtBoards = ScoreRow(p->gridRank, "Boards", "BoardsCleared", -180, 52);
  eng::Text* badge = Term(Label(p->gridRank, "NewBest", {640, 70}, {0, -280}, 44, kPrimary), "NewBestScore");
  p->newBest = badge->object();
  // Hidden until Show learns whether the run set a new best.
  p->newBest->SetActive(false);
  eng::Text* again = nullptr;
  eng::Text* map = nullptr;
  PillButton(
      panel, "PlayAgain", {520, 130}, {0, -440}, kPrimary, [p] { p->PlayAgain(); }, &again, "Sprites/icon_restart");
  Term(again, "PlayAgain");
  PillButton(
      panel, "Map", {520, 130}, {0, -590}, kSecondary, [p] { p->ExitToMap(); }, &map, "Sprites/icon_map");
  Term(map, "ExitToMap");
  return p->object();
}

}  // namespace

void StartPopupBlackhole::Start() {
  VxPopup::Start();
  if (titles) titles->SetActive(false);
}

// The scene fade is requested first, then the popup slides out; the close clip's end callback does
// the actual Close.
void StartPopupBlackhole::StartGame() {
  Indicator::Instance()->FadeScene(kSceneBlackhole);
  if (anim) anim->Play("Popup Close");
}

void StartPopupBlackhole::OnClickClose() {
  if (anim) anim->Play("Popup Close");
}

void StartPopupBlackhole::OnBackButtonPressed() { OnClickClose(); }

void SuccessPopupBlackhole::Start() {
  VxPopup::Start();
  if (titles) titles->SetActive(false);
}

// Only the score counts up, over one second; the other numbers appear at once. `isNewBest` can't
// be worked out from the two scores here, because the scene has already stored a raised top: with
// 120 at the run's start and a score of 150, `topScore` arrives as 150 too.
void SuccessPopupBlackhole::Show(int32_t score, int32_t topScore, int32_t boardsCleared, bool isNewBest) {
  if (txtBoards) txtBoards->text = Grouped(boardsCleared);
  if (txtScore) {
    txtScore->text = "0";
    VxAnimation::Instance()->AnimateNumber(txtScore, 0, score, 1.f, VxAnimation::NumberStyle::Comma);
  }
  if (txtTopScore) txtTopScore->text = Grouped(topScore);
  if (newBest) newBest->SetActive(isNewBest);
}

void SuccessPopupBlackhole::PlayAgain() { Indicator::Instance()->FadeScene(kSceneBlackhole); }

void SuccessPopupBlackhole::ExitToMap() {
  Indicator::Instance()->FadeScene(Define::SCENE_STAGE);
  if (anim) anim->Play("Popup Close");
}

// Closes at once, without the clip or a scene change. The finished run's scene stays underneath,
// and a further Back press there leaves for the map without asking.
void SuccessPopupBlackhole::OnBackButtonPressed() { Close(); }

// Must run before either popup is created by its PrefabPool path, as StageFailed does for the
// result popup.
void RegisterBlackholePopupTemplates() {
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_POPUP_BLACKHOLE_START),
                                   {"StartPopupBlackhole", BuildStartPopup});
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_POPUP_BLACKHOLE_SUCCESS),
                                   {"SuccessPopupBlackhole", BuildSuccessPopup});
}
