// Fixed-step frame runner: the headless platform's frame driver. It steps the game by a
// constant dt, with optional hooks around each frame (a window pumps its events before and
// presents after); a script asks for its frames one by one, or Run steps until the game ends.
#pragma once

#include <functional>

#include "engine/ports/frame.h"

namespace eng::headless {

class FrameRunner : public FrameDriver {
 public:
  explicit FrameRunner(double dt = 1.0 / 60.0) : dt_(dt) {}

  double dt() const { return dt_; }
  long long framesRun() const { return frames_; }
  // False once the game asked to quit or a hook stopped the run.
  bool running() const { return running_; }

  // Returns false to stop the run (say, the window was closed).
  std::function<bool()> beforeFrame;
  std::function<void()> afterFrame;
  // What one frame runs; the world's frame unless told otherwise.
  FrameStep step = StepWorld;

  // Runs one frame; false when the run has stopped.
  bool Step();
  // Runs up to n frames; false when the run stopped on the way.
  bool StepFrames(long long n);
  // The whole number of frames that covers `seconds` at this dt.
  long long FramesFor(double seconds) const;
  // Steps `step` until it ends (no frame limit: the game must ask to quit), then `finished`.
  void Run(FrameStep step, std::function<void()> finished) override;

 private:
  double dt_;
  long long frames_ = 0;
  bool running_ = true;
};

}  // namespace eng::headless
