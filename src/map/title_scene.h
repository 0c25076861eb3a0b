// The title ("Title"): migrates old stored data once, resets the run, starts the music, waits for play.
#pragma once

#include "engine/object.h"

class TitleScene : public eng::Component {
 public:
  eng::Object* uiPopup = nullptr;

  void OnClickPlay();
  // The settings popup, as the map opens it.
  void OpenSettings();

  // The one-time store migrations and the per-run reset, in order (what the scene does before its first frame).
  static void Prepare();
  // Builds the scene's objects; the scene named "Title".
  static void BuildScene();

  void Start() override;
  void Update() override;

 private:
  bool played_ = false;
};
