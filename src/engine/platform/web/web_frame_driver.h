// The browser's frame driver: the page's animation callback calls the game once per frame, and
// between frames the page sleeps until the game's pacing or an event wants the next one.
#pragma once

#include <functional>

#include "engine/ports/frame.h"

namespace eng::web {

class WebFrameDriver : public FrameDriver {
 public:
  // Returns at once: frames come from the page (web/tether.js) through tether_web_frame.
  void Run(FrameStep step, std::function<void()> finished) override;
  // After the first frame the page has drawn.
  std::function<void()> onFirstFrame;
};

}  // namespace eng::web
