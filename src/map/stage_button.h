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

namespace eng {
class Image;
class Text;
}  // namespace eng

// Page geometry of the strip, in the strip's local units.
struct StageStrip {
  static constexpr float kPageWidth = 1750.f;
  static constexpr int kButtonsPerPage = 30;
  static constexpr int kPages = 30;
  static constexpr float kWidth = kPageWidth * kPages;  // 52500
};

// The 30 slot positions of a page, relative to the page's middle.
class StageButtonPosition : public eng::Component {
 public:
  std::array<glm::vec2, StageStrip::kButtonsPerPage> newPos = DefaultLayout();
  // Six columns of five that wind down and up in turn, each bowed a little, so the stages
  // read as one road from the top left to the top right and on into the next page.
  static std::array<glm::vec2, StageStrip::kButtonsPerPage> DefaultLayout();
};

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
