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

}  // namespace eng
