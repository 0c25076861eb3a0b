// Frames in the browser: web/tether.js asks for one with requestAnimationFrame and calls
// tether_web_frame; the answer says when the next is needed (0: at the next display frame), with
// the desktop's rule: full rate while something moves or just after input, a calm 10 a second
// (4 after 3 s) when only endless effects change, on time for a timed change, at the next display
// frame when a port has a result waiting (eng::WakeFrames). A hidden tab gets
// no animation frames at all from the browser, so it costs nothing.
#include "engine/platform/web/web_frame_driver.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/pacing.h"
#include "engine/ports/frame.h"
#include "engine/time.h"

namespace eng::web {

namespace {

struct Loop {
  FrameStep step;
  std::function<void()> finished;
  std::function<void()> firstFrame;
  double lastMs = -1, lastEventMs = -1e9, lastBusyMs = 0;
  bool ended = false;
  long long frames = 0;
};

Loop& L() {
  static auto* loop = new Loop;
  return *loop;
}

void WakePage() { EM_ASM({ Module.tetherLoop.soon(); }); }

}  // namespace

void WebFrameDriver::Run(FrameStep step, std::function<void()> finished) {
  Loop& l = L();
  l.step = std::move(step);
  l.finished = std::move(finished);
  l.firstFrame = onFirstFrame;
  // A port's result waiting for the main thread (a fetch answered, background work run) brings
  // the next frame to the next display frame, without counting as input.
  SetFrameWaker(&WakePage);
  EM_ASM({ Module.tetherLoop.start(); });
}

}  // namespace eng::web

extern "C" {

// One frame at `nowMs` (the page's clock); the delay in ms until the next one is wanted, or -1
// once the game has ended.
EMSCRIPTEN_KEEPALIVE double tether_web_frame(double nowMs) {
  using eng::web::L;
  auto& l = L();
  if (l.ended || !l.step) return -1;
  constexpr double kCalmFps = 10, kRestFps = 4, kRestAfterMs = 3000, kInputGraceMs = 500;
  // A stall (a hidden tab, a debugger) must not become one huge step.
  const double dt = l.lastMs < 0 ? 1.0 / 60.0 : std::clamp((nowMs - l.lastMs) / 1000.0, 0.0, 0.25);
  l.lastMs = nowMs;
  const bool more = l.step(dt);
  const eng::Pacing::Report report = eng::Pacing::Take();
  if (++l.frames == 1 && l.firstFrame) l.firstFrame();
  if (!more) {
    l.ended = true;
    eng::SetFrameWaker(nullptr);
    if (l.finished) l.finished();
    return -1;
  }
  const bool busy = report.animating || nowMs - l.lastEventMs < kInputGraceMs;
  if (busy) {
    l.lastBusyMs = nowMs;
    return 0;
  }
  const double calmMs = 1000.0 / (nowMs - l.lastBusyMs < kRestAfterMs ? kCalmFps : kRestFps);
  return std::min(calmMs, std::max(0.0, report.dueIn * 1000.0));
}

// An input event came (the next frame runs at full rate for a moment).
EMSCRIPTEN_KEEPALIVE void tether_web_event(double nowMs) { eng::web::L().lastEventMs = nowMs; }

}  // extern "C"
