// Gesture scripts on the model alone: "press 0; drag 5; end; release", over cell indices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/board_model.h"
#include "model/play_session.h"

namespace model_test {

struct ModelEvent {
  enum class Kind { Press, Drag, End, Release, Hint, Undo, Redo };
  Kind kind = Kind::Press;
  int32_t cell = -1;  // press, drag; -1 for anything that is not a cell ("board", "none"); hint: the line
};

// The events of a script; a command it cannot read fails the calling test.
std::vector<ModelEvent> ParseScript(std::string_view text);
std::string FormatScript(const std::vector<ModelEvent>& events);
// Applies one event (a release changes nothing in the model; "hint K" offers line K alone to ChooseHint)
// and returns what it changed.
const BoardChange& Apply(BoardModel& model, const ModelEvent& event);
// Through a play session: "end" is its Release, "undo" and "redo" its own (the model alone ignores them).
const BoardChange& Apply(PlaySession& session, const ModelEvent& event);
// Plays a script; the change of its last event.
BoardChange Play(BoardModel& model, std::string_view script);
BoardChange Play(PlaySession& session, std::string_view script);
// A session on the stage text; fails the calling test when the text or the stage is refused.
void StartSession(PlaySession& session, std::string_view stageText, int32_t stageNumber = 0);
// A model of the stage text; fails the calling test when the text or the stage is refused.
BoardModel MakeModel(std::string_view stageText, int32_t stageNumber = 0);

// The segments each cell must draw when every flow is drawn canonically.
std::vector<CellRoad> CanonicalFill(const BoardModel& model);
// Empty when every rule of the board holds; otherwise what is wrong.
std::string CheckInvariants(const BoardModel& model);

// What a drag end's recount must find, worked out from scratch over every flow before the call.
struct Recount {
  int32_t flowCount = 0;
  std::vector<int32_t> pairsLinked, hintsOnSolution;
};
Recount RecountFromScratch(const BoardModel& model);

}  // namespace model_test
