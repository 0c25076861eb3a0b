// The UI click: a tiny falling blip with a breath of noise, soft rather than sharp.
#include <cmath>

#include "sounds.h"

namespace sfx {

Pcm render_click() {
  Mono x(frames_for(0.06), 0.0);
  Noise noise(0xC11Cu);
  double phase = 0.0, lp = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Pitch glides 1500 -> 700 Hz in the first few ms: reads as a "tock", not a beep.
    const double hz = 700.0 + 800.0 * std::exp(-t / 0.004);
    phase += 2.0 * kPi * hz / kSampleRate;
    lp += 0.2 * (noise.next() - lp);
    x[i] = std::exp(-t / 0.009) * std::sin(phase) + 0.25 * std::exp(-t / 0.002) * lp;
  }
  fade_in(x, 0.0008);
  remove_dc(x);
  fade_out(x, 0.01);
  return to_pcm(x, -6.0);
}

}  // namespace sfx
