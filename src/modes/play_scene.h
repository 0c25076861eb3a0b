// A plain stage scene: backdrop, read-outs, the board and hint/restart buttons.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/text.h"

class Board;

class PlayScene : public eng::Component {
 public:
  eng::Object* gameParent = nullptr;
  eng::Text* txtStage = nullptr;
  eng::Text* txtMove = nullptr;
  eng::Text* txtFlow = nullptr;
  eng::Text* txtTime = nullptr;
  eng::Text* txtHint = nullptr;
  eng::Text* txtStatus = nullptr;
  eng::Object* btnHint = nullptr;

  void Start() override;
  void Update() override;

  void StartGame();
  void Restart();
  void OnClickHint();
  Board* board() const { return board_.get(); }

  // Builds the scene's objects; the scene named "Game".
  static void BuildScene();

 private:
  void RefreshTexts();
  eng::Routine BeginClock();
  eng::Routine NextStageLater();
  eng::Ref<Board> board_;
};
