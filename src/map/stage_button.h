// The stage strip's buttons: one button's face and state, the recycled groups of 30, the slot layout.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/ui/pointer_event.h"
#include "modes/stage_button_position.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class UIStageButton : public eng::Component, public eng::PointerDownHandler, public eng::PointerClickHandler {
 public:
  eng::Text* txtStage = nullptr;
  int stage = 0;
  eng::Image* imgStar = nullptr;
  std::array<std::string, 3> spStar{"Sprites/stars_1", "Sprites/stars_2", "Sprites/stars_3"};
  eng::Image* imgCircle = nullptr;
  std::string spCircle = "Sprites/stage_circle";
  std::string spLocker = "Sprites/stage_locked";
  std::string spGlow = "Sprites/stage_glow";
  int _star = 0;
  bool isOpened = false;
  std::vector<eng::Ref<eng::Object>> portraits;
  // A soft pulsing halo behind the next stage to play, so a player finds it at a glance.
  eng::Image* imgNext = nullptr;

  void SetStage(int val);
  void SetLocker();
  void SetScore(int score);
  void ClosePortrait();
  // What a tap would do, without the touch: the punch, the start popup and the click (Enter key).
  void Open();

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerClick(eng::PointerEventData& e) override;

  // "Prefabs/Stage/StageButton".
  static eng::Template Template();
  static constexpr float kFaceSize = 176.f;
};

class StageButtonGroup : public eng::Component {
 public:
  eng::Template pfButton;
  std::vector<eng::Ref<UIStageButton>> buttons;
  eng::Ref<StageButtonPosition> buttonPosition;
  int positionIndex = -1;

  // The group's 30 buttons from the template, placed at the slots; unlabelled until SetGroupIndex.
  static StageButtonGroup* Create(eng::Object* parent, const std::string& name, const eng::Template& button,
                                  StageButtonPosition* position);
  // Moves the group to page `index` (0..29) and relabels its buttons; the same page again does nothing.
  void SetGroupIndex(int index);

 private:
  void CreateButtons();
};
