// The board every frame bench draws: the stage scene with a 15 x 15 board mid-play (most
// pairs linked, a hint running, a drag in progress so the pulses and the finger circle run).
#pragma once

#include <string>
#include <vector>

#include "app/game_setup.h"
#include "core/board.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "modes/game_controller.h"
#include "state/data_controller.h"
#include "state/game_static.h"

namespace bench_board {

// Bands of two rows, snaking, cut into 14 lines.
inline std::string Stage15() {
  const int n = 15;
  std::vector<int> order;
  // Each band is walked column by column, and alternate bands run right to left, so every cell in
  // the order is a side neighbour of the one before: band 0 ends at cell 29 and band 2 starts at
  // 44, directly below.
  for (int b = 0; b < n; b += 2)
    for (int i = 0; i < n; ++i) {
      int c = (b / 2) % 2 == 0 ? i : n - 1 - i;
      if (b + 1 < n) {
        // Even columns go down and odd ones up, giving 0, 15, 16, 1, 2, 17 and so on. With n odd,
        // the last column of a band is even, so the band ends on its lower row.
        bool down = c % 2 == 0;
        order.push_back((down ? b : b + 1) * n + c);
        order.push_back((down ? b + 1 : b) * n + c);
      } else {
        // Row 14 has no partner row, so its cells are taken singly.
        order.push_back(b * n + c);
      }
    }
  std::string text = "15::";
  const int k = 14;
  size_t at = 0;
  for (int p = 0; p < k; ++p) {
    // 225 cells over 14 lines is 16 each with one left over, so the first line gets 17 cells.
    size_t len = order.size() / k + (p < static_cast<int>(order.size() % k) ? 1 : 0);
    for (size_t i = 0; i < len; ++i) text += std::to_string(order[at + i]) + (i + 1 < len ? "," : "");
    at += len;
    if (p + 1 < k) text += ";";
  }
  return text;
}

inline void Step() { eng::World::Get().Step(1.0 / 60); }

// Needs the renderer in place (eng::SetRenderer). False with a reason when the board is missing.
inline bool BuildMidPlay15(std::string* error) {
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(TETHER_BINARY_DIR "/assets");
  eng::Resources::RegisterText("Stage/stage_300", Stage15());
  eng::UI::Install();
  eng::Tweens::Install();
  eng::Random::Seed(1);
  StageDataResult stage = DataController::Instance().LoadNormalStage(300);
  if (!stage) {
    *error = stage.error();
    return false;
  }
  Static::Instance().stageData = std::move(stage).value();
  GameOptions options;
  options.stage = 300;
  GameSetup(options);
  eng::SceneManager::LoadSceneNow("Game");
  for (int i = 0; i < 90; ++i) Step();
  GameController* scene = eng::World::Get().FindComponent<GameController>();
  Board* board = scene ? scene->board.get() : nullptr;
  if (!board) {
    *error = "no board";
    return false;
  }
  // Pointer events take screen positions, so the cell's world position is converted at each call.
  auto at = [&](int cell) { return eng::Screen::WorldToScreen(glm::vec2(board->cells[cell]->transform().position())); };
  const auto& lines = Static::Instance().stageData.lines;
  // With 14 lines this links indices 0 to 8 and leaves five undrawn. Adding to l avoids unsigned
  // wraparound on a short list.
  for (size_t l = 0; l + 5 < lines.size(); ++l) {  // most pairs linked
    eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at(lines[l][0])});
    Step();
    for (size_t i = 1; i < lines[l].size(); ++i) {
      eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, at(lines[l][i])});
      Step();
    }
    eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, at(lines[l].back())});
    Step();
  }
  board->UseHint(glm::vec3(-140, -760, 0));
  const auto& open = lines[lines.size() - 3];
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at(open[0])});
  Step();
  for (size_t i = 1; i < open.size() / 2; ++i) {
    eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, at(open[i])});
    Step();
  }
  return true;
}

}  // namespace bench_board
