// Random solvable stages: a random path through every cell, cut into pairs.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "model/stage_data.h"

namespace board_test {

// An n x n stage of `pairs` lines (each at least two cells) that together cover the board.
StageData RandomStage(int n, int pairs, std::mt19937_64& rng);
// The stage as stage text ("N::a,b;c,d").
std::string StageText(const StageData& stage);

}  // namespace board_test
