// The stage-clear flourish: a rising C major arpeggio of bells over a shimmering chord.
#include <array>
#include <cmath>

#include "sounds.h"
#include "voices.h"

namespace sfx {

Pcm render_clear() {
  const double length = 1.4;
  Mono x(frames_for(length), 0.0);

  // G5 C6 E6 G6 C7 E7: quick enough to be one gesture, spaced enough to hear each bell.
  constexpr std::array<double, 6> arpeggio{79, 84, 88, 91, 96, 100};
  for (std::size_t i = 0; i < arpeggio.size(); ++i) {
    BarTone tone;
    tone.t60 = 1.0 - 0.07 * static_cast<double>(i);
    tone.brightness = 0.8;
    mix(x, struck_bar(midi_hz(arpeggio[i]), tone),
        static_cast<std::ptrdiff_t>(frames_for(0.065 * static_cast<double>(i))), 0.55 + 0.05 * static_cast<double>(i));
  }

  // Shimmer: the top chord held with a fast tremolo, swelling in as the arpeggio lands.
  constexpr std::array<double, 4> chord{84, 88, 91, 96};
  Mono shimmer(x.size(), 0.0);
  for (std::size_t k = 0; k < chord.size(); ++k) {
    Phasor osc(midi_hz(chord[k]) * (1.0 + 0.0015 * static_cast<double>(k)));
    Phasor wobble(6.5 + 0.7 * static_cast<double>(k), 1.1 * static_cast<double>(k));
    for (double& s : shimmer) s += osc.next() * (0.75 + 0.25 * wobble.next());
  }
  for (std::size_t i = 0; i < shimmer.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double swell = t < 0.25 ? 0.0 : (1.0 - std::exp(-(t - 0.25) / 0.12)) * std::exp(-(t - 0.25) / 0.35);
    x[i] += 0.07 * swell * shimmer[i];
  }

  // Sparkle: a few tiny high bells scattered over the tail.
  constexpr std::array<std::pair<double, double>, 4> sparkles{{{0.42, 103}, {0.55, 108}, {0.71, 105}, {0.86, 110}}};
  for (const auto& [at, note] : sparkles) {
    BarTone tone;
    tone.t60 = 0.4;
    tone.brightness = 0.3;
    mix(x, struck_bar(midi_hz(note), tone), static_cast<std::ptrdiff_t>(frames_for(at)), 0.12);
  }

  remove_dc(x);
  fade_out(x, 0.15);
  return to_pcm(x, -1.0);
}

}  // namespace sfx
