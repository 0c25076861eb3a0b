// The Velmora studio jingle: three rising notes that sigh onto a warm F major chord.
#include <array>

#include "sounds.h"
#include "voices.h"

namespace sfx {

Pcm render_velmora() {
  const double length = 2.2;
  Stereo x{Mono(frames_for(length), 0.0), Mono(frames_for(length), 0.0)};

  // "Vel-mo-ra": A4 C5 G5, then the G falls to F: a resolution the ear remembers.
  struct Note {
    double at, midi, seconds, velocity, pan;  // pan: -1 left .. 1 right
  };
  constexpr std::array<Note, 5> melody{{
      {0.00, 69, 0.30, 0.8, -0.2},
      {0.14, 72, 0.30, 0.8, 0.0},
      {0.28, 79, 0.34, 1.0, 0.2},
      {0.62, 77, 1.25, 0.9, 0.0},
      {0.62, 65, 1.25, 0.6, -0.1},  // an octave below the F to make it warm, not thin
  }};
  for (const Note& n : melody) {
    const Mono note = epiano_note(midi_hz(n.midi), n.seconds, n.velocity);
    const auto at = static_cast<std::ptrdiff_t>(frames_for(n.at));
    mix(x.left, note, at, 0.5 * (1.0 - 0.5 * n.pan));
    mix(x.right, note, at, 0.5 * (1.0 + 0.5 * n.pan));
  }

  // The chord swells up under the last note: F3 C4 E4 A4 (Fmaj7, open and calm).
  constexpr std::array<double, 4> chord{53, 60, 64, 69};
  PadTone pad;
  pad.attack = 0.45;
  pad.release = 0.9;
  pad.detune_cents = 7.0;
  for (double midi : chord) {
    const Stereo note = pad_note(midi_hz(midi), 0.15, pad);
    const auto at = static_cast<std::ptrdiff_t>(frames_for(0.55));
    mix(x.left, note.left, at, 0.09);
    mix(x.right, note.right, at, 0.09);
  }

  // A soft high bell on the F an octave up: the sparkle that ends the logo.
  BarTone bell;
  bell.t60 = 1.4;
  bell.brightness = 0.5;
  const Mono sparkle = struck_bar(midi_hz(89), bell);
  mix(x.left, sparkle, static_cast<std::ptrdiff_t>(frames_for(0.64)), 0.10);
  mix(x.right, sparkle, static_cast<std::ptrdiff_t>(frames_for(0.64)), 0.14);

  for (Mono* side : {&x.left, &x.right}) {
    remove_dc(*side);
    fade_out(*side, 0.25);
  }
  return to_pcm(x, -1.0);
}

}  // namespace sfx
