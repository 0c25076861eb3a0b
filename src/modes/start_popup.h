// The stage start popup: the stage number, its board size and the stars earned; play enters "Game".
#pragma once

#include <array>
#include <cstdint>

#include "engine/resources.h"
#include "shell/vx_popup.h"

namespace eng {
class Animator;
class Button;
class Image;
class Text;
}  // namespace eng

class StartPopup : public VxPopup {
 public:
  eng::Animator* anim = nullptr;
  eng::Text* txtStage = nullptr;
  eng::Text* txtBoardSize = nullptr;
  eng::Text* txtBestTime = nullptr;  // the stage's best time, empty before its first clear
  std::array<eng::Image*, 3> stars{};
  eng::Button* btnPlay = nullptr;  // hidden for a stage that cannot be loaded: only the way back stays

  // Loads the stage into Static.stageData unless it is already there, and shows it.
  void SetStage(int32_t stage);
  void StartGame();
  void OnClickClose();
  void OnBackButtonPressed() override;

  static eng::Template Template();

 private:
  int32_t stage_ = 0;
  bool loaded_ = false;
};
