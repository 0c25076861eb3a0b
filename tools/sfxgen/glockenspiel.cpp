// The glockenspiel bips: one struck-bar note per path length, rising a semitone each.
#include <cmath>
#include <stdexcept>
#include <string>

#include "sounds.h"
#include "voices.h"

namespace sfx {

// 44 strictly rising notes cannot follow a pentatonic or major scale and stay audible
// (they would span 6 to 9 octaves); semitones from C5 end at G8, still a bell.
double bip_hz(int index) {
  if (index < 0 || index >= kBipCount) throw std::out_of_range("bip index " + std::to_string(index));
  return midi_hz(72.0 + index);
}

Pcm render_bip(int index) {
  const double hz = bip_hz(index);
  const double along = static_cast<double>(index) / (kBipCount - 1);
  BarTone tone;
  // High bars ring shorter on a real instrument; it also keeps fast runs from smearing.
  tone.t60 = 1.2 * std::pow(0.6 / 1.2, along);
  tone.brightness = 1.0 - 0.35 * along;
  Mono note = struck_bar(hz, tone);
  remove_dc(note);
  fade_out(note, 0.03);
  // The ear is most sensitive up high: ease the level off as the pitch climbs.
  return to_pcm(note, -3.0 - 3.0 * along);
}

}  // namespace sfx
