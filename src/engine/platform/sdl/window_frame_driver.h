// The desktop's frame driver: real-time frames in the window, drawn only when the picture
// changed, at a rate eng::Pacing sets; between frames it waits on the window's events.
#pragma once

#include <functional>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/ports/frame.h"

namespace eng::sdl {

class WindowFrameDriver : public FrameDriver {
 public:
  explicit WindowFrameDriver(SdlWindow& window) : window_(window) {}
  // Called once, after the window has shown its first frame (the sound device opens then).
  std::function<void()> onFirstFrameShown;
  // Returns when the game has ended or the window was closed, after `finished`.
  void Run(FrameStep step, std::function<void()> finished) override;

 private:
  SdlWindow& window_;
};

}  // namespace eng::sdl
