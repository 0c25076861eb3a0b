// Small pieces the stage-mode scene and its popups share: loading a stage and building its board
// without letting a fault escape, and the localised stage title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/stage_data.h"

namespace eng {
class Object;
class Text;
}  // namespace eng

class Board;

namespace stage_helpers {

// The numbered stage, or none with the fault logged.
std::optional<StageData> LoadStage(int32_t stage);
// Loads the stage into Static.stageData unless it already holds that stage; false when it cannot be loaded.
bool EnsureStage(int32_t stage);
// A board for Static.stageData under `parent`, or null with the fault logged (nothing is left behind).
Board* MakeBoard(eng::Object* parent);

// "{0} {1}" of the term "Stage" and the number.
std::string StageTitle(int32_t stage);
// Keeps `text` showing the stage title, in the font the font term names, across language changes.
void BindStageTitle(eng::Text* text, int32_t stage, const std::string& fontTerm);
// Keeps `text` showing a term across language changes.
void BindTerm(eng::Text* text, const std::string& term);

}  // namespace stage_helpers
