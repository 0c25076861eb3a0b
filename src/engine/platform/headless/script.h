// Scripted runs: the text format (one command per line) and its parser.
//
//   # comment (anywhere on a line)
//   down X Y | move X Y | up X Y       pointer 0; canvas units, 0..1080 x 0..1920, origin top-left
//   drag X1 Y1 X2 Y2 STEPS             down, STEPS moves along the line, up
//   middle X1 Y1 X2 Y2 STEPS           the same with the middle mouse button
//   pinch X Y D1 D2 STEPS              fingers 1 and 2 level about (X, Y), D1 apart, moved to D2 apart, lifted
//   hover X Y                          the mouse moves there without a button
//   key NAME [ctrl] [shift] [alt]    a key tapped within one frame, with those modifiers held:
//                                      back, space, enter, tab, f11, arrows, page and zoom keys, z, y (kKeys)
//   focus out|in                       the window loses or regains the focus
//   type TEXT                          TEXT (no blanks) arrives as typed text in one frame
//   wheel NOTCHES [ctrl] [shift] [alt]  at the mouse, with those modifiers held for its frame
//   wait SECONDS | frames N
//   shot NAME                          NAME.png in the output folder (letters, digits, _ - .)
//   seed N                             reseeds eng::Random
//   call NAME                          runs an action the game registered (eng::ScriptActions), then a frame
//   quit
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input.h"

namespace eng::headless {

struct ScriptCommand {
  enum class Kind { Down, Move, Up, Drag, Middle, Pinch, Hover, Key, Focus, Type, Wheel, Wait, Frames, Shot, Seed, Call, Quit };
  Kind kind = Kind::Quit;
  int line = 0;
  glm::vec2 from{0.f}, to{0.f};  // canvas units; `from` for single-point commands
  int steps = 0;                 // drag moves
  float spread[2] = {0.f, 0.f};  // pinch: canvas units between the fingers, before and after
  Modifiers modifiers;           // wheel, key
  bool focused = true;           // focus
  Key key = Key::Back;
  double seconds = 0;
  long long frames = 0;
  uint64_t seed = 0;
  std::string name;  // shot, call, type
};

struct ScriptError {
  int line = 0, column = 0;  // 1-based
  std::string message;
  // "FILE:LINE:COLUMN: message"
  std::string Format(std::string_view file) const;
};

struct Script {
  std::vector<ScriptCommand> commands;
};

// Parses a whole script; the first error stops parsing.
struct ParseResult {
  Script script;
  std::optional<ScriptError> error;
};
ParseResult ParseScript(std::string_view text);

// Canvas units (top-left origin, y down) to window pixels through eng::Screen.
glm::vec2 CanvasToScreen(glm::vec2 canvas);

}  // namespace eng::headless
