// The start popup's texts and stars, and its way into the "Game" scene.
#include "modes/start_popup.h"

#include "engine/l10n/localization.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_static.h"
#include "modes/stage_helpers.h"
#include "base/double_text.h"
#include "shell/indicator.h"
#include "shell/popup_parts.h"

void StartPopup::SetStage(int32_t stage) {
  stage_ = stage;
  // Comes first because the board size below is read from Static.stageData, which this call fills,
  // and because the size, the best time and the Play button all depend on its answer.
  loaded_ = stage_helpers::EnsureStage(stage);
  stage_helpers::BindStageTitle(txtStage, stage, "Quicksand-Bold");
  const int32_t earned = DataController::Instance().GetStageStar(stage);
  // Stars fill from the left: 2 earned shows the first two and hides the third, and 0 hides them
  // all.
  for (int i = 0; i < static_cast<int>(stars.size()); ++i)
    if (stars[i]) stars[i]->object()->SetActive(i < earned);
  if (txtBoardSize) {
    // When loading failed this is the size of whatever stage Static still holds, which is why the
    // text below uses it only if the load succeeded.
    const std::string n = std::to_string(Static::Instance().stageData.boardSize);
    // A stage that cannot be loaded says so where its size would be.
    txtBoardSize->text =
        loaded_ ? eng::FormatText("{0}x{0}", {n}) : eng::Localization::Translate("ErrorStageLoad");
  }
  if (txtBestTime) {
    // A stage without a stored time gives -1, so testing for more than 0 leaves the line empty
    // instead of showing a negative time.
    const float best = DataController::Instance().GetStageScore(stage);
    txtBestTime->text = loaded_ && best > 0.f ? eng::FormatText("{0}  {1}", {eng::Localization::Translate("BestTime"),
                                                                              base::FixedDouble(best, 2)})
                                              : std::string();
  }
  // Nothing to play: Play would only close, so the close button is all it offers.
  if (btnPlay) btnPlay->object()->SetActive(loaded_);
}

void StartPopup::StartGame() {
  // Played before the test below, so a press gets the popup out of the way even when there is no
  // stage to enter.
  if (anim) anim->Play("Clear Popup Close");
  if (!loaded_) return;  // nothing to play: the popup only closes
  // No stage number goes along: SetStage has already put the stage into Static.stageData, so it
  // must have run before this.
  Indicator::Instance()->FadeScene(Define::SCENE_GAME);
}

void StartPopup::OnClickClose() {
  if (anim) anim->Play("Clear Popup Close");
}

void StartPopup::OnBackButtonPressed() { OnClickClose(); }

eng::Template StartPopup::Template() {
  return {"StartPopup", [](eng::Object* parent) {
            using namespace popup_parts;
            eng::Object* root = PopupRoot("StartPopup", parent);
            auto* self = root->AddComponent<StartPopup>();
            eng::Object* panel = eng::CreateUIObject("Panel", root);
            panel->transform().sizeDelta = {860, 900};
            Panel(panel, {860, 900});
            self->txtStage = Label(panel, "Stage", {720, 130}, {0, 330}, 92, kTitleColor);
            for (int i = 0; i < 3; ++i) {
              // The middle star sits 30 higher than its neighbours: the three land at (-190, 120),
              // (0, 150) and (190, 120).
              const glm::vec2 pos{(i - 1) * 190.f, 120.f + (i == 1 ? 30.f : 0.f)};
              Picture(panel, "StarBg" + std::to_string(i), "Sprites/star_empty", {170, 170}, pos);
              // Placed exactly over the empty star made just before it, so SetStage only has to
              // hide a full star for the empty one to show.
              self->stars[i] = Picture(panel, "Star" + std::to_string(i), "Sprites/star_full", {170, 170}, pos);
            }
            self->txtBoardSize = Label(panel, "BoardSize", {720, 80}, {0, -40}, 60, kBodyColor, "Quicksand-Light");
            self->txtBestTime = Label(panel, "BestTime", {720, 64}, {0, -115}, 44, kTitleColor, "Quicksand-Light");
            eng::Text* caption = nullptr;
            // The callback holds a plain pointer to the popup; the button sits under the same root
            // as the component. The caption comes back through the last but one argument, for the
            // term to be bound to it.
            self->btnPlay = PillButton(panel, "Play", {520, 150}, {0, -260}, kPrimary, [self] { self->StartGame(); }, &caption,
                       "Sprites/icon_play");
            stage_helpers::BindTerm(caption, "Play");
            RoundButton(panel, "Close", 110, {370, 390}, kNeutral, "Sprites/icon_close", [self] { self->OnClickClose(); });
            // "Panel" is the name given to the panel object above; the two have to stay alike.
            self->anim = AddPopupAnimations(self, "Panel", "Clear Popup Open");
            return root;
          }};
}
