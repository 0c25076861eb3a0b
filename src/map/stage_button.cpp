// Stage buttons: state from the saved progress, the touch feedback, the template; groups and the slot layout.
#include "map/stage_button.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/stage_scene.h"
#include "state/data_controller.h"
#include "state/game_static.h"
#include "shell/sfx_manager.h"

// Shows stages as buttons and lays them out in pages of 30 that can be reused.
// StageButtonGroup::Create builds a page with its road and unlabelled buttons; SetGroupIndex later
// moves it and gives each button a stage. SetStage leads to SetLocker, which reads the saved
// progress and picks face, stars and halo. A press shakes an open button, and the click or Enter
// goes through Open to the map's start popup. Because buttons are relabelled, each state change
// must also undo what the former stage left behind.
void UIStageButton::SetStage(int val) {
  stage = val;
  object()->SetName("Stage " + std::to_string(val));
  if (txtStage) txtStage->text = std::to_string(val);
  // Needs the new stage number in place, as it is compared with the progress.
  SetLocker();
}

void UIStageButton::SetLocker() {
  const int last = DataController::Instance().GetLastClearedStage();
  isOpened = last + 1 >= stage;
  if (txtStage) {
    // A locked stage still says which it is: its number, small and dimmed, under the lock.
    txtStage->fontSize = isOpened ? 56.f : 38.f;
    txtStage->transform().SetAnchoredPosition(isOpened ? glm::vec2(0.f, 4.f) : glm::vec2(0.f, -84.f));
  }
  if (imgStar) imgStar->object()->SetActive(isOpened);
  std::string face;
  if (isOpened) {
    _star = DataController::Instance().GetStageStar(stage);
    SetScore(_star);
    face = _star == 3 ? spGlow : spCircle;
  } else {
    face = spLocker;
  }
  if (imgCircle) {
    imgCircle->texture = face;
    imgCircle->SetNativeSize();
  }
  if (imgNext) {
    // Only the one halo on the strip pulses; the other 89 stay idle and cost nothing.
    eng::Object* halo = imgNext->object();
    const bool next = stage == last + 1;
    if (next != halo->activeSelf()) {
      halo->SetActive(next);
      eng::Tweens::Kill(halo);
      halo->transform().localScale = glm::vec3(1.f);
      if (next) eng::tw::Scale(halo, 1.2f, 0.9f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    }
    // Drawn first among its neighbours, the growing halo passes under the stars of the stage before.
    if (next) object()->SetAsFirstSibling();
  }
  // The number sits on a light face; on gold it takes a warm brown to stay readable.
  if (txtStage)
    txtStage->color = !isOpened    ? eng::Color{0.85f, 0.88f, 0.96f, 0.45f}
                      : _star == 3 ? eng::Color{0.45f, 0.24f, 0.02f, 1.f}
                                   : eng::Color{0.17f, 0.22f, 0.34f, 1.f};
}

// Scores 1 to 3 pick spStar[0] to spStar[2]. A value outside 0 to 3 leaves the picture as it was.
void UIStageButton::SetScore(int score) {
  if (!imgStar) return;
  if (score == 0) {
    imgStar->object()->SetActive(false);
  } else if (score >= 1 && score <= 3) {
    imgStar->texture = spStar[score - 1];
    imgStar->SetNativeSize();
  }
}

void UIStageButton::ClosePortrait() {
  Static::Instance().showingPortraitStageButton.reset();
  for (size_t i = 0; i < portraits.size(); ++i)
    if (eng::Object* p = portraits[i].get()) eng::tw::MoveLocalX(p, 5.f * static_cast<float>(i), 0.25f);
}

void UIStageButton::OnPointerDown(eng::PointerEventData&) {
  if (!isOpened) return;
  eng::Tweens::Kill(object());
  // Back to full size first, or a press during an earlier shake would take a distorted scale as
  // its base.
  transform().localScale = glm::vec3(1.f);
  eng::tw::ShakeScale(object(), 0.5f, glm::vec3(0.3f), 10, 90.f, true);
}

void UIStageButton::OnPointerClick(eng::PointerEventData&) { Open(); }

void UIStageButton::Open() {
  if (!isOpened) {
    // A press on a locked stage is answered: a short shake and the stage that opens it.
    eng::Tweens::Kill(object());
    transform().localScale = glm::vec3(1.f);
    eng::tw::ShakePosition(object(), 0.35f, glm::vec3(14.f, 0.f, 0.f), 18, 0.f, true);
    if (StageScene* scene = Static::Instance().stageScene.get()) scene->ShowLockedNote(this);
    return;
  }
  eng::Tweens::Kill(object());
  transform().localScale = glm::vec3(1.f);
  eng::tw::PunchScale(object(), glm::vec3(0.2f), 0.5f, 5, 1.f);
  if (StageScene* scene = Static::Instance().stageScene.get()) scene->ShowStartPopup(stage);
  SFXManager::Instance()->PlayButtonEffect();
}

eng::Template UIStageButton::Template() {
  return {"StageButton", [](eng::Object* parent) {
            eng::Object* root = eng::CreateUIObject("Stage", parent);
            root->transform().sizeDelta = {kFaceSize, kFaceSize};
            auto* button = root->AddComponent<UIStageButton>();

            eng::Object* halo = eng::CreateUIObject("Next", root);
            // Wider than the 176 face by 10 on each side. It is created first and so drawn behind
            // the later children.
            halo->transform().sizeDelta = {196, 196};
            auto* haloImage = halo->AddComponent<eng::Image>();
            haloImage->texture = "Sprites/button_round";
            haloImage->color = {0.55f, 0.93f, 1.f, 0.45f};
            haloImage->raycastTarget = false;
            // SetLocker compares against this inactive state to decide when the pulse begins.
            halo->SetActive(false);
            button->imgNext = haloImage;

            // The face is a child so the halo and the focus ring can sit behind it; taps bubble up.
            eng::Object* faceObject = eng::CreateUIObject("Face", root);
            faceObject->transform().sizeDelta = {kFaceSize, kFaceSize};
            auto* face = faceObject->AddComponent<eng::Image>();
            face->texture = "Sprites/stage_circle";
            button->imgCircle = face;

            eng::Object* label = eng::CreateUIObject("Number", root);
            label->transform().sizeDelta = {150, 90};
            label->transform().SetAnchoredPosition({0, 4});
            auto* text = label->AddComponent<eng::Text>();
            text->fontSize = 56.f;
            text->wrap = false;
            button->txtStage = text;

            eng::Object* stars = eng::CreateUIObject("Stars", root);
            stars->transform().sizeDelta = {168, 64};
            stars->transform().SetAnchoredPosition({0, -84});
            auto* starImage = stars->AddComponent<eng::Image>();
            starImage->raycastTarget = false;
            starImage->texture = button->spStar[0];
            button->imgStar = starImage;
            return root;
          }};
}

StageButtonGroup* StageButtonGroup::Create(eng::Object* parent, const std::string& name, const eng::Template& button,
                                           StageButtonPosition* position) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  // Left-middle pivot: local x index * 1750 puts the page's left edge there, the slots about its middle.
  o->transform().anchorMin = o->transform().anchorMax = {0.f, 0.5f};
  o->transform().pivot = {0.f, 0.5f};
  o->transform().sizeDelta = {StageStrip::kPageWidth, 1200.f};
  auto* group = o->AddComponent<StageButtonGroup>();
  group->pfButton = button;
  if (position) group->buttonPosition = position->RefTo(position);
  // Needs pfButton and buttonPosition, so both are assigned beforehand.
  group->CreateButtons();
  return group;
}

void StageButtonGroup::CreateButtons() {
  StageButtonPosition* layout = buttonPosition.get();
  const auto slots = layout ? layout->newPos : StageButtonPosition::DefaultLayout();
  // The dashed road under the buttons: slot to slot, and on to the first slot of the next page.
  eng::Object* road = eng::CreateUIObject("Road", object());
  road->transform().sizeDelta = {0, 0};
  for (int i = 0; i < StageStrip::kButtonsPerPage; ++i) {
    const glm::vec2 a = slots[i];
    const glm::vec2 b = i + 1 < StageStrip::kButtonsPerPage ? slots[i + 1]
                                                             : slots[0] + glm::vec2(StageStrip::kPageWidth, 0.f);
    const glm::vec2 d = b - a;
    const float gap = glm::length(d) - 150.f;  // stop short of both faces
    if (gap <= 10.f) continue;
    eng::Object* dash = eng::CreateUIObject("Dash", road);
    dash->transform().sizeDelta = {16.f, gap};
    dash->transform().SetAnchoredPosition((a + b) * 0.5f);
    dash->transform().SetLocalRotationZ(glm::degrees(std::atan2(d.y, d.x)) - 90.f);
    auto* img = dash->AddComponent<eng::Image>();
    img->texture = "Sprites/roadmap_line";
    img->type = eng::Image::Type::Tiled;
    img->pixelsPerUnitMultiplier = 1.5f;
    img->color = {1.f, 1.f, 1.f, 0.38f};
    img->raycastTarget = false;
  }
  buttons.clear();
  for (int i = 0; i < StageStrip::kButtonsPerPage; ++i) {
    eng::Object* b = eng::Instantiate(pfButton, nullptr);
    if (!b) continue;
    b->SetParent(object(), false);
    b->transform().SetAnchoredPosition(slots[i]);
    if (auto* sb = b->GetComponent<UIStageButton>()) buttons.push_back(sb->RefTo(sb));
  }
}

// Page 2 moves to x 3500 and shows stages 61 to 90. Since the current page is skipped, calling
// this again doesn't reread the progress.
void StageButtonGroup::SetGroupIndex(int index) {
  if (index == positionIndex) return;
  positionIndex = index;
  transform().SetLocalPosition({static_cast<float>(index) * StageStrip::kPageWidth, 0.f, 0.f});
  for (size_t i = 0; i < buttons.size(); ++i)
    if (UIStageButton* b = buttons[i].get()) b->SetStage(index * StageStrip::kButtonsPerPage + static_cast<int>(i) + 1);
}
