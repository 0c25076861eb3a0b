// The scene a launch straight into a stage starts in (and where play returns while the app has no
// stage map): the stage's theme backdrop with the start popup of the stage to play.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

class LaunchScene : public eng::Component {
 public:
  eng::Object* uiPopup = nullptr;
  int32_t stage = 1;
  std::string code;  // a board code to offer instead of the stage (--play-code)

  void Start() override;
  void Update() override;
  // Opens the start popup of `stage` (or the code popup of `code`) over the backdrop.
  void ShowStartPopup();

  // `stage`: the stage to offer; the one after the last cleared stage when 0. A `code` is offered
  // instead when given.
  static LaunchScene* BuildScene(int32_t stage, const std::string& code = {});
};
