// Test fixture for the board: a fresh world with UI, tweens, templates, clips and a stage on a canvas.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/gesture_script.h"
#include "engine/ui/image.h"

namespace board_test {

class BoardTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override;
  void TearDown() override;

  // Builds a board for the stage text through the board template, then runs `frames` frames.
  Board& Make(std::string_view stageText, int stageNumber = 0, int frames = 1);
  // Replays a gesture script with a frame after every event.
  void Play(std::string_view script);
  void Step(int frames = 1);
  void StepSeconds(double seconds);

  std::vector<int> Flow(int pair) const;
  // One-shot clip names heard since the last call.
  std::vector<std::string> TakeSounds();
  int CountNamed(const eng::Object* root, std::string_view name) const;

  Board* board = nullptr;
  eng::Object* canvas = nullptr;
  std::vector<std::string> errors;  // error-level log lines
  std::vector<std::string> infos;   // information-level ones
  std::filesystem::path soundRoot;
  size_t soundsSeen = 0;
};

// The segments each cell must show when every flow is drawn canonically.
std::vector<Cell::Road> CanonicalFill(const Board& board);
// Empty when every cell (state, backup, hint mark) and list of the board says what its model says.
std::string CheckMirror(const Board& board);

}  // namespace board_test
