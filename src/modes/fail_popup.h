// The stage fail popup: a panel that drops in from above and offers a replay or the map. The back key
// cannot dismiss it.
#pragma once

#include <functional>

#include "engine/resources.h"
#include "shell/vx_popup.h"

class FailPopup : public VxPopup {
 public:
  static constexpr float kOutY = 1000.f;
  static constexpr float kRestY = 30.f;

  eng::Object* rtPopup = nullptr;  // the panel, moved on its anchored y

  void Show();
  void PlayAgain();
  void ExitToMap();
  // Slides the panel out, then closes.
  void Close() override;
  void OnBackButtonPressed() override {}

  // "Prefabs/Popup/GameFail".
  static const char* kTemplatePath;
  static eng::Template Template();

 private:
  void SlideOut(std::function<void()> then);
  bool leaving_ = false;  // a button's slide is running: further presses wait for it
};
