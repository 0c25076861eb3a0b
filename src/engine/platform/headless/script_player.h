// Plays a parsed script against the world through a frame runner.
#pragma once

#include <filesystem>

#include "engine/platform/headless/frame_runner.h"
#include "engine/platform/headless/script.h"

namespace eng::headless {

// Timing: every input command (down, move, up, key) is followed by one frame, so the
// game sees it; a drag is down + frame, STEPS x (move + frame), up + frame. `shot`
// saves what was last rendered (a first frame is run if none has been yet).
// The run ends at `quit`, at the end of the script, or when the game asks to quit;
// World::Quit() is called in every case (unless quitAtEnd is off).
class ScriptPlayer {
 public:
  ScriptPlayer(FrameRunner& runner, std::filesystem::path outDir) : runner_(runner), outDir_(std::move(outDir)) {}

  // Off: the world goes on after the run (a test plays a script in parts and looks in between).
  bool quitAtEnd = true;
  // 0 when everything went through, 1 when a screenshot could not be written.
  int Run(const Script& script);
  int failedShots() const { return failedShots_; }

 private:
  void Pointer(PointerEvent::Type type, glm::vec2 canvas, PointerButton button = PointerButton::Primary);
  void Drag(const ScriptCommand& cmd, PointerButton button);
  void Pinch(const ScriptCommand& cmd);
  void Shot(const ScriptCommand& cmd);

  FrameRunner& runner_;
  std::filesystem::path outDir_;
  int failedShots_ = 0;
};

}  // namespace eng::headless
