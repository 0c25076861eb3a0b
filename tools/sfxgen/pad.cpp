// The pad voice: a soft additive wave, one detuned copy per side, slow swell and fall.
#include <array>
#include <cmath>

#include "voices.h"

namespace sfx {
namespace {

constexpr std::size_t kTableSize = 4096;

// Harmonics falling steeply: warm, with just enough edge to sit above the bass.
const std::array<double, kTableSize + 1>& wave_table() {
  static const std::array<double, kTableSize + 1> table = [] {
    std::array<double, kTableSize + 1> t{};
    constexpr std::array<double, 6> levels{1.0, 0.32, 0.16, 0.07, 0.035, 0.015};
    for (std::size_t i = 0; i <= kTableSize; ++i) {
      const double phase = 2.0 * kPi * static_cast<double>(i) / kTableSize;
      double v = 0.0;
      for (std::size_t h = 0; h < levels.size(); ++h) v += levels[h] * std::sin(static_cast<double>(h + 1) * phase);
      t[i] = v;
    }
    return t;
  }();
  return table;
}

void render_side(Mono& out, double hz, double start_phase) {
  const auto& table = wave_table();
  const double step = hz / kSampleRate;
  double phase = start_phase;
  for (double& s : out) {
    const double pos = phase * kTableSize;
    const auto i = static_cast<int>(pos);  // signed: converts in one instruction
    const double frac = pos - i;
    s = table[i] + frac * (table[i + 1] - table[i]);
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
}

}  // namespace

Stereo pad_note(double hz, double hold_seconds, const PadTone& tone) {
  const std::size_t n = frames_for(tone.attack + hold_seconds + tone.release);
  const double spread = std::exp2(tone.detune_cents / 2400.0);
  Stereo out{Mono(n), Mono(n)};
  render_side(out.left, hz / spread, 0.0);
  render_side(out.right, hz * spread, 0.37);

  for (Mono* side : {&out.left, &out.right}) {
    fade_in(*side, tone.attack);
    fade_out(*side, tone.release);
  }
  return out;
}

}  // namespace sfx
