// The frame port: the platform calls the game once per frame, from the desktop loop or a
// browser's animation callback. The game never blocks or sleeps; the driver decides when the
// next frame comes (eng::Pacing says how soon one is needed) and does any waiting itself.
#pragma once

#include <functional>

namespace eng {

// One whole frame of `dt` seconds of real time; false once the game has asked to end.
using FrameStep = std::function<bool(double dt)>;

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Calls `step` once per frame until it returns false or the platform closes, then calls
  // `finished` once (the app's quit sequence). A driver may return from Run before that (a
  // browser's loop only starts here), so nothing is left for the caller to do after it.
  virtual void Run(FrameStep step, std::function<void()> finished) = 0;
};

// The step of a game whose frame is the world's: World::Step, then whether it asked to quit.
bool StepWorld(double dt);

// A port's result is waiting for the main thread (a network answer, background work done): asks
// the running frame driver for a frame soon, so an idle window handles it within a frame instead
// of at its calm rate. Not input: the driver's pacing is otherwise unchanged. Safe on any thread
// and cheap; does nothing while no driver has set a waker (the fixed-step runner steps anyway).
void WakeFrames();
// The running driver's wake (a plain function, called from any thread); null when it stops.
using FrameWaker = void (*)();
void SetFrameWaker(FrameWaker waker);

}  // namespace eng
