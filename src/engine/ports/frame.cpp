// The world's frame as a driver calls it.
#include "engine/ports/frame.h"

#include "engine/engine.h"

namespace eng {

bool StepWorld(double dt) {
  World::Get().Step(dt);
  return !World::Get().quitRequested();
}

}  // namespace eng
