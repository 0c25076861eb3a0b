// The interactive loop. Every step runs the whole frame, but the window only draws and presents
// when the picture changed. While something moves (a finite tween, a scroll coasting, particles,
// the player's input in the last moments) steps come at the frame rate; when all that changes
// is an endless effect (the end points' pulse, the hint glow) or a text (the play clock), they
// come at the calm rate, 10 a second, and after 3 s of that at 4 a second (a frame costs tens
// of milliseconds on a software rasteriser); a timed change (a delay, the idle highlight) wakes
// the loop on time, and so does any event, and a port's wake (an answer or a job done: the next
// frame comes at once, without the full rate an input event brings). Game time stays exact: each
// step advances by the real time since the last one.
#include "engine/platform/sdl/window_frame_driver.h"

#include <algorithm>
#include <chrono>

#include "engine/pacing.h"
#include "engine/time.h"

namespace eng::sdl {

void WindowFrameDriver::Run(FrameStep step, std::function<void()> finished) {
  using clock = std::chrono::steady_clock;
  using seconds = std::chrono::duration<double>;
  constexpr double kCalmFps = 10;
  constexpr double kRestFps = 4;       // once nothing but endless effects moved for a while
  constexpr double kRestAfter = 3;     // seconds
  constexpr double kInputGrace = 0.5;  // seconds of full rate after an event (hover, press fades)
  auto last = clock::now(), lastEvent = last, lastBusy = last;
  double dt = 1.0 / 60.0;  // the first frame has no history
  bool firstShown = false;
  // A port with a result for the main thread (a network answer, finished background work)
  // brings the next frame forward rather than waiting for the calm rate.
  SdlWindow::WakeEventType();
  SetFrameWaker(&SdlWindow::Wake);
  while (true) {
    const auto stepStart = clock::now();
    const bool more = step(dt);
    const Pacing::Report report = Pacing::Take();
    window_.ShowFrame();
    if (window_.framesPresented() == 1 && !firstShown) {
      firstShown = true;
      if (onFirstFrameShown) onFirstFrameShown();
    }
    if (!more) break;

    const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
    const auto full = std::chrono::duration_cast<clock::duration>(seconds(1.0 / fps));
    const bool busy = report.animating || seconds(stepStart - lastEvent).count() < kInputGrace;
    if (busy) lastBusy = stepStart;
    const double calmFps = seconds(stepStart - lastBusy).count() < kRestAfter ? kCalmFps : kRestFps;
    const auto calm = std::chrono::duration_cast<clock::duration>(seconds(1.0 / calmFps));
    auto next = stepStart + (busy ? full : calm);
    if (!busy && report.dueIn < seconds(calm).count())
      next = std::max(stepStart + full, stepStart + std::chrono::duration_cast<clock::duration>(seconds(report.dueIn)));
    if (!window_.WaitEvents(next, stepStart + full)) break;
    const auto now = clock::now();
    if (window_.sawEvents()) lastEvent = now;
    // A stall (a dragged window, a debugger) must not become one huge step.
    dt = std::clamp(seconds(now - last).count(), 0.0, 0.25);
    last = now;
  }
  SetFrameWaker(nullptr);
  if (finished) finished();
}

}  // namespace eng::sdl
