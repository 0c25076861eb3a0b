// The FM electric piano voice used for the studio jingle.
#include <cmath>

#include "voices.h"

namespace sfx {

Mono epiano_note(double hz, double seconds, double velocity) {
  const double release = 0.12;
  Mono out(frames_for(seconds + release), 0.0);
  const double w = 2.0 * kPi * hz / kSampleRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The index falls fast: a bell-like bite at the strike, a round sine while it rings.
    const double index = velocity * (1.6 * std::exp(-t / 0.18) + 0.25);
    const double amp = 0.65 * std::exp(-t / 0.35) + 0.35 * std::exp(-t / 1.6);
    const double phase = w * static_cast<double>(i);
    // A quiet tine partial (14:1) gives the metallic edge of a real electric piano.
    const double tine = 0.04 * velocity * std::exp(-t / 0.03) * std::sin(14.0 * phase);
    out[i] = amp * (std::sin(phase + index * std::sin(phase)) + tine);
  }
  fade_in(out, 0.002);
  fade_out(out, release);
  return out;
}

}  // namespace sfx
