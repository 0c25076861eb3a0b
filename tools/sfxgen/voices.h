// The instruments the sounds are built from: struck bar, soft pad and FM electric piano.
#pragma once

#include "dsp.h"

namespace sfx {

struct BarTone {
  double t60 = 1.0;         // seconds for the fundamental to fall by 60 dB
  double brightness = 1.0;  // scales the overtones and the mallet tick
  double attack = 0.0015;   // seconds; even a hard strike needs a ramp or it clicks
};

// A free metal bar struck by a mallet: inharmonic partials, each dying faster than the last.
// Ends on exactly zero after t60 plus a short fade.
Mono struck_bar(double hz, const BarTone& tone);

struct PadTone {
  double attack = 1.5;        // seconds of raised-cosine swell
  double release = 2.0;       // seconds of raised-cosine fall after the hold
  double detune_cents = 5.0;  // the two sides drift apart by this much; the slow beat is the motion
};

// A soft sustained note, wider than it is loud: one detuned copy per side.
Stereo pad_note(double hz, double hold_seconds, const PadTone& tone);

// A warm tine-like FM note (1:1 modulator whose index falls as the note rings).
Mono epiano_note(double hz, double seconds, double velocity);

}  // namespace sfx
