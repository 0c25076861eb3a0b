// What the window's loop needs to draw only when something changes: whether anything is moving
// this frame (then frames come at the full rate), and when the next timed change is due (then it
// sleeps until that, or an event, comes). Effects that loop forever (a pulse, a glow) do not
// count as moving: the loop draws them at its calm rate. Reports are gathered during a frame's
// step and read once after it; offscreen runs ignore them (every frame is stepped there).
#pragma once

namespace eng::Pacing {

// Something animates itself this frame and needs the next frame soon: a scroll coasting,
// particles alive, a fade in an Update, a scene about to load.
void Animating();
// A timed change comes `seconds` of real time from now (a delay ending, an idle timer).
void DueIn(double seconds);

struct Report {
  bool animating = false;
  double dueIn = 1e300;  // seconds; none pending when huge
};
// This frame's reports; clears them for the next frame.
Report Take();

}  // namespace eng::Pacing
