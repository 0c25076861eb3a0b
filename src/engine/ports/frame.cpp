// The world's frame as a driver calls it.
#include "engine/ports/frame.h"

#include <atomic>

#include "engine/engine.h"

namespace eng {

namespace {
std::atomic<FrameWaker> waker{nullptr};
}  // namespace

void WakeFrames() {
  if (FrameWaker w = waker.load(std::memory_order_acquire)) w();
}

void SetFrameWaker(FrameWaker w) { waker.store(w, std::memory_order_release); }

bool StepWorld(double dt) {
  World::Get().Step(dt);
  return !World::Get().quitRequested();
}

}  // namespace eng
