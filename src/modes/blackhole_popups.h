// The black-hole mode's two popups: the start popup opened from the stage map and the
// result popup at the end of a run.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "shell/vx_popup.h"

namespace eng {
class Animator;
class Text;
}  // namespace eng

// The references both popups carry; their layout fills them.
struct BlackholePopupParts {
  eng::Animator* anim = nullptr;
  eng::Object* gridRank = nullptr;     // the table of score rows
  eng::Object* titles = nullptr;       // the rank table's column heads, hidden when the popup starts
  eng::Object* blackholeBG = nullptr;  // the turning disc behind the title
  eng::Object* indicator = nullptr;    // the busy spinner of the rank table, idle here
  eng::Object* scroll = nullptr;       // the scrolling body text
};

class StartPopupBlackhole : public VxPopup, public BlackholePopupParts {
 public:
  eng::Text* txtTopScore = nullptr;

  void Start() override;
  // Play button: the run begins in the "Blackhole" scene.
  void StartGame();
  void OnClickClose();
  void OnBackButtonPressed() override;
};

class SuccessPopupBlackhole : public VxPopup, public BlackholePopupParts {
 public:
  eng::Text* txtScore = nullptr;
  eng::Text* txtTopScore = nullptr;
  eng::Text* txtBoards = nullptr;
  eng::Object* newBest = nullptr;

  void Start() override;
  // What the run reached; the scene passes it (the popup counts nothing itself).
  void Show(int32_t score, int32_t topScore, int32_t boardsCleared, bool isNewBest);
  void PlayAgain();
  void ExitToMap();
  void OnBackButtonPressed() override;
};

// The mode's emblem: a dark core in a glowing ring, turning slowly.
eng::Object* BlackholeDisc(eng::Object* parent, glm::vec2 pos, float size);

// Registers both templates at their PrefabPool paths.
void RegisterBlackholePopupTemplates();
