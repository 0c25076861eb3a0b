// The struck-bar voice behind the glockenspiel and the bell layers.
#include <array>
#include <cmath>

#include "voices.h"

namespace sfx {
namespace {

struct Partial {
  double ratio, level;
};

// Modes of a free-free bar (Euler-Bernoulli): 1, 2.756, 5.404, 8.933 times the fundamental.
constexpr std::array<Partial, 4> kModes{{{1.0, 1.0}, {2.756, 0.42}, {5.404, 0.16}, {8.933, 0.07}}};

// Keep clear of Nyquist: a partial near it folds back as a stray low tone.
constexpr double kTopHz = 0.42 * kSampleRate;

}  // namespace

Mono struck_bar(double hz, const BarTone& tone) {
  const double fade = 0.03;
  Mono out(frames_for(tone.t60 + fade), 0.0);
  const double tau = tone.t60 / std::log(1000.0);

  for (const Partial& p : kModes) {
    const double f = hz * p.ratio;
    if (f >= kTopHz) continue;
    const double level = p.ratio == 1.0 ? 1.0 : p.level * tone.brightness;
    // Higher modes lose energy faster, so the strike is bright and the ring pure.
    const double decay = std::exp(-1.0 / (kSampleRate * tau / std::pow(p.ratio, 0.9)));
    Phasor osc(f);
    double env = level;
    for (double& s : out) {
      s += env * osc.next();
      env *= decay;
    }
  }

  // Mallet contact: a few milliseconds of noise, smoothed so it reads as a tap, not a hiss.
  Noise noise(0x5EED0BA5u);
  const std::size_t tick = frames_for(0.004);
  double lp = 0.0;
  for (std::size_t i = 0; i < tick && i < out.size(); ++i) {
    lp += 0.35 * (noise.next() - lp);
    const double env = std::exp(-static_cast<double>(i) / (0.0008 * kSampleRate));
    out[i] += 0.12 * tone.brightness * lp * env;
  }

  fade_in(out, tone.attack);
  fade_out(out, fade);
  return out;
}

}  // namespace sfx
