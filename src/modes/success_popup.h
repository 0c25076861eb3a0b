// The stage clear popup: shows the result the scene recorded at the clear (stars, best time), counts
// the stars in, and offers the next stage, a replay or the map.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/resources.h"
#include "modes/stage_result.h"
#include "shell/vx_popup.h"

namespace eng {
class Animator;
class Button;
class Image;
class Text;
}  // namespace eng

class SuccessPopup : public VxPopup {
 public:
  static constexpr float kFirstStarDelay = 1.f;
  static constexpr float kStarStep = 0.35f;
  static constexpr float kStarGrowSeconds = 0.8f;

  eng::Animator* anim = nullptr;
  std::array<eng::Image*, 3> successStars{};
  eng::Image* successStarBg = nullptr;
  eng::Text* txtSuccessStage = nullptr;
  eng::Text* txtTime = nullptr;      // this clear's time
  eng::Text* txtBestTime = nullptr;  // the best time, or the new-record note
  eng::Button* btnNext = nullptr;
  eng::Button* btnAgain = nullptr;
  eng::Button* btnMap = nullptr;
  // The button's action, run when the closing state ends (the base popup's onClose stays unused).
  std::function<void()> onClose;

  // Shows a clear already recorded and starts the star animation; it records nothing itself.
  void Show(const stage_result::Recorded& result);
  void PlayNextStage();
  void PlayAgain();
  void ExitToMap();
  void OnClickClose();
  void Close() override;
  void OnBackButtonPressed() override { ExitToMap(); }

  int32_t stage() const { return stage_; }
  int32_t starCount() const { return stars_; }

  static eng::Template Template();

 private:
  void Leave(std::function<void()> action);
  int32_t stage_ = 0;
  int32_t stars_ = 0;
};
