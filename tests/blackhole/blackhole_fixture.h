// A world with the whole game registered and the "Blackhole" scene loaded, stages given as texts,
// and touches pushed through the real input path (event system, board trigger).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "modes/blackhole_scene.h"

namespace blackhole_test {

// Row-by-row stages: an n x n board whose pairs are its rows (n pairs).
std::string RowStage(int n);

class BlackholeTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override;
  void TearDown() override;

  // Every stage resource 1..900 reads `text`; `from`..`to` only, when given.
  void SetStages(const std::string& text, int from = 1, int to = 900);
  // Loads the scene and runs until its first board stands and the budget count-up ends.
  void Enter();
  void Step(int frames = 1);
  void StepSeconds(double seconds);

  BlackholeScene* scene() const;
  Board* board() const;
  // A drag through the cells (indices of the current board) and the release, frame by frame.
  void Drag(const std::vector<int32_t>& cells);
  // Draws every solution line of the current board in order.
  void Solve();
  // A counted move that completes nothing: from pair p's first end point one cell along its line.
  void UselessMove(int pair);
  // Runs until the cleared board has been replaced (the finish timeline and the delay).
  void WaitForNextBoard();
  int32_t StoredTop() const;
  int OpenPopups() const;

  std::vector<std::string> errors;
  std::vector<std::string> infos;
  // Set before SetUp to keep the map the build registers (the scripted run starts there).
  bool keepMap = false;
};

}  // namespace blackhole_test
