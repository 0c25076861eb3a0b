// Script playback: input commands become queued events, waits become frames.
#include "engine/platform/headless/script_player.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/script_actions.h"

namespace eng::headless {

// Plays a script by queuing each command's input and then stepping the frame runner, so the game
// handles one input before the next is queued. Run picks the action per command; Pointer, Drag and
// Pinch queue touches and mouse presses, and Shot saves the picture. All of them share the runner,
// which may stop during any step, so loops ask it before going on. Failures are logged and
// counted, and do not end the script.
void ScriptPlayer::Pointer(PointerEvent::Type type, glm::vec2 canvas, PointerButton button) {
  PointerEvent e;
  e.type = type;
  e.pointerId = 0;
  e.screen = CanvasToScreen(canvas);
  e.button = button;
  Input::PushPointer(e);
  runner_.Step();
}

void ScriptPlayer::Drag(const ScriptCommand& cmd, PointerButton button) {
  Pointer(PointerEvent::Type::Down, cmd.from, button);
  // Starts at 1 because the press already covers the start point, and the last move lands exactly
  // on the end. From x 0 to 100 in 4 steps the moves are at 25, 50, 75 and 100, six frames in all
  // with press and release.
  for (int i = 1; i <= cmd.steps && runner_.running(); ++i)
    Pointer(PointerEvent::Type::Move, cmd.from + (cmd.to - cmd.from) * (float(i) / float(cmd.steps)), button);
  if (runner_.running()) Pointer(PointerEvent::Type::Up, cmd.to, button);
}

// The fingers sit half the spread to each side of the centre: a spread of 200 around x 540 puts
// them at 440 and 640. Their ids, 1 and 2, differ from the id 0 that Pointer uses.
void ScriptPlayer::Pinch(const ScriptCommand& cmd) {
  // Both fingers in one frame, as a screen reports them.
  auto fingers = [&](PointerEvent::Type type, float spread) {
    for (int id : {1, 2}) {
      PointerEvent e;
      e.type = type;
      e.pointerId = id;
      e.screen = CanvasToScreen(cmd.from + glm::vec2((id == 1 ? -0.5f : 0.5f) * spread, 0.f));
      Input::PushPointer(e);
    }
    runner_.Step();
  };
  fingers(PointerEvent::Type::Down, cmd.spread[0]);
  for (int i = 1; i <= cmd.steps && runner_.running(); ++i)
    fingers(PointerEvent::Type::Move, cmd.spread[0] + (cmd.spread[1] - cmd.spread[0]) * (float(i) / float(cmd.steps)));
  if (runner_.running()) fingers(PointerEvent::Type::Up, cmd.spread[1]);
}

void ScriptPlayer::Shot(const ScriptCommand& cmd) {
  // Before the first frame nothing has been drawn that could be saved.
  if (runner_.framesRun() == 0) runner_.Step();
  auto file = outDir_ / (cmd.name + ".png");
  Renderer* r = CurrentRenderer();
  if (!r || !r->SaveScreenshot(file)) {
    ++failedShots_;
    Log::Error("script line " + std::to_string(cmd.line) + ": shot '" + cmd.name +
               "': the renderer has no pixels to save (or the file could not be written)");
    return;
  }
  Log::Info("screenshot " + file.string());
}

int ScriptPlayer::Run(const Script& script) {
  using Kind = ScriptCommand::Kind;
  bool quit = false;
  for (const auto& cmd : script.commands) {
    // The break in the switch below leaves only the switch, so Quit sets a flag that is tested
    // here before the next command.
    if (quit || !runner_.running()) break;
    switch (cmd.kind) {
      case Kind::Down:
        Pointer(PointerEvent::Type::Down, cmd.from);
        break;
      case Kind::Move:
        Pointer(PointerEvent::Type::Move, cmd.from);
        break;
      case Kind::Up:
        Pointer(PointerEvent::Type::Up, cmd.from);
        break;
      case Kind::Drag:
        Drag(cmd, PointerButton::Primary);
        break;
      case Kind::Middle:
        Drag(cmd, PointerButton::Middle);
        break;
      case Kind::Pinch:
        Pinch(cmd);
        break;
      case Kind::Hover:
        Input::SetMousePosition(CanvasToScreen(cmd.from));
        runner_.Step();
        break;
      case Kind::Key: {
        // A tap: pressed and released within the frame, the modifiers held for it.
        const Modifiers held = Input::modifiers();
        Input::SetModifiers(cmd.modifiers);
        Input::PushKeyDown(cmd.key);
        Input::PushKeyUp(cmd.key);
        runner_.Step();
        // Put back what was held before, so the command's modifiers do not leak into later frames.
        Input::SetModifiers(held);
        break;
      }
      case Kind::Focus:
        World::Get().NotifyFocus(cmd.focused);
        runner_.Step();
        break;
      case Kind::Type:
        Input::PushText(cmd.name);
        runner_.Step();
        break;
      case Kind::Wheel: {
        const Modifiers held = Input::modifiers();
        Input::SetModifiers(cmd.modifiers);
        Input::PushWheel(static_cast<float>(cmd.seconds));
        runner_.Step();
        Input::SetModifiers(held);
        break;
      }
      case Kind::Wait:
        runner_.StepFrames(runner_.FramesFor(cmd.seconds));
        break;
      case Kind::Frames:
        runner_.StepFrames(cmd.frames);
        break;
      case Kind::Shot:
        Shot(cmd);
        break;
      case Kind::Seed:
        Random::Seed(cmd.seed);
        break;
      case Kind::Call:
        if (!ScriptActions::Run(cmd.name)) {
          // Shares the counter with failed screenshots, so an unknown action also makes Run return
          // 1. The frame below is run either way.
          ++failedShots_;
          Log::Error("script line " + std::to_string(cmd.line) + ": no action '" + cmd.name + "'");
        }
        runner_.Step();
        break;
      case Kind::Quit:
        quit = true;
        break;
    }
  }
  if (quitAtEnd) World::Get().Quit();
  // The count is kept across calls, so after one failure later runs of the same player return 1
  // too.
  return failedShots_ ? 1 : 0;
}

}  // namespace eng::headless
