// Fixed-step frame runner.
#include "engine/platform/headless/frame_runner.h"

#include <cmath>

namespace eng::headless {

// Runs beforeFrame, the frame and afterFrame in that order. Once running_ turns false nothing here
// sets it back, so later steps do nothing. A refusal by beforeFrame ends the run without counting
// a frame.
bool FrameRunner::Step() {
  if (!running_) return false;
  if (beforeFrame && !beforeFrame()) {
    running_ = false;
    return false;
  }
  const bool more = step(dt_);
  ++frames_;
  if (afterFrame) afterFrame();
  if (!more) running_ = false;
  return running_;
}

bool FrameRunner::StepFrames(long long n) {
  for (long long i = 0; i < n; ++i)
    if (!Step()) return false;
  return running_;
}

long long FrameRunner::FramesFor(double seconds) const {
  // Part frames round up: 0.51 s at 1/60 is 30.6 frames and gives 31.
  if (seconds <= 0) return 0;
  // The small slack keeps 0.5 s at 1/60 at 30 frames despite rounding.
  return static_cast<long long>(std::ceil(seconds / dt_ - 1e-6));
}

void FrameRunner::Run(FrameStep frame, std::function<void()> finished) {
  step = std::move(frame);
  while (Step()) {
  }
  if (finished) finished();
}

}  // namespace eng::headless
