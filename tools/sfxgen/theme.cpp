// The background theme: 48 s of pads and a sparse bell melody, rendered as one seamless loop.
#include <array>
#include <cmath>

#include "sounds.h"
#include "voices.h"

namespace sfx {
namespace {

constexpr double kBeat = 60.0 / 80.0;  // 80 BPM
constexpr int kBeatsPerChord = 8;
constexpr int kChords = 8;
constexpr double kLength = kBeat * kBeatsPerChord * kChords;  // 48 s

// One slow chord every two bars, voiced low to high; the last leans back into the first.
constexpr std::array<std::array<double, 5>, kChords> kProgression{{
    {48, 55, 64, 71, 74},  // Cmaj9
    {45, 52, 60, 67, 71},  // Am9
    {41, 48, 57, 64, 67},  // Fmaj9
    {43, 50, 57, 60, 64},  // G6sus4
    {40, 47, 55, 62, 71},  // Em7
    {45, 52, 55, 60, 71},  // Am9
    {38, 50, 57, 60, 65},  // Dm9
    {43, 50, 53, 60, 69},  // G9sus4
}};

struct MelodyNote {
  double beat, midi, velocity;
};

// C major pentatonic plus chord tones; sparse, so the pads can breathe between notes.
constexpr std::array<MelodyNote, 34> kMelody{{
    {0, 76, 0.9},  {1, 74, 0.6},  {2, 79, 0.8},  {4.5, 76, 0.6}, {8, 72, 0.9},  {9, 76, 0.6},  {10, 74, 0.7},
    {12, 71, 0.6}, {14, 69, 0.5}, {16, 72, 0.9}, {17, 69, 0.6},  {18, 67, 0.7}, {20, 76, 0.7}, {24, 74, 0.9},
    {25, 76, 0.6}, {26, 79, 0.8}, {28, 81, 0.8}, {30, 79, 0.5},  {32, 83, 0.8}, {33, 79, 0.6}, {34, 76, 0.7},
    {36, 74, 0.6}, {40, 72, 0.9}, {41, 76, 0.6}, {42, 79, 0.7},  {44, 76, 0.6}, {46, 71, 0.5}, {48, 77, 0.8},
    {49, 76, 0.6}, {50, 74, 0.7}, {52, 69, 0.6}, {56, 74, 0.8},  {57, 72, 0.6}, {58, 67, 0.7},
}};

std::ptrdiff_t frame_at(double seconds) { return static_cast<std::ptrdiff_t>(frames_for(seconds)); }

// Feedback delay on a loop: two passes round the buffer reach the steady state,
// so the echoes of the last bar ring on over the first.
Mono periodic_echo(const Mono& x, std::size_t delay, double feedback) {
  const std::size_t n = x.size();
  Mono echo(n, 0.0);
  for (std::size_t k = 0; k < 2 * n; ++k) {
    const std::size_t i = k % n;
    const std::size_t from = (i + n - delay % n) % n;
    echo[i] = x[from] + feedback * echo[from];
  }
  return echo;
}

void add_pads(Stereo& out) {
  PadTone tone;
  tone.attack = 1.6;
  tone.release = 2.4;
  tone.detune_cents = 6.0;
  const double chord_seconds = kBeat * kBeatsPerChord;
  for (int c = 0; c < kChords; ++c) {
    // Swell in just ahead of the change and fade under the next chord: no gap, no bump.
    const double start = c * chord_seconds - 0.8;
    const double hold = chord_seconds - tone.attack + 0.4;
    for (std::size_t v = 0; v < kProgression[c].size(); ++v) {
      const Stereo note = pad_note(midi_hz(kProgression[c][v]), hold, tone);
      const double gain = v == 0 ? 0.09 : 0.06;  // a firmer root holds the harmony up
      mix_wrapped(out.left, note.left, frame_at(start), gain);
      mix_wrapped(out.right, note.right, frame_at(start), gain);
    }
  }
}

void add_melody(Stereo& out) {
  Mono bells(out.left.size(), 0.0);
  BarTone tone;
  tone.t60 = 2.4;
  tone.brightness = 0.45;
  tone.attack = 0.004;  // a softer mallet than the bips: background, not a call for attention
  for (const MelodyNote& m : kMelody) {
    mix_wrapped(bells, struck_bar(midi_hz(m.midi), tone), frame_at(m.beat * kBeat), 0.3 * m.velocity);
  }

  // Dotted-eighth echo, bounced between the sides for width.
  const std::size_t delay = frames_for(0.75 * kBeat);
  const Mono echo = periodic_echo(bells, delay, 0.38);
  const std::size_t n = bells.size();
  const std::size_t bounce = delay / 2;
  for (std::size_t i = 0; i < n; ++i) {
    out.left[i] += 0.9 * bells[i] + 0.32 * echo[i];
    out.right[i] += 0.8 * bells[i] + 0.32 * echo[(i + n - bounce) % n];
  }
}

}  // namespace

Pcm render_theme() {
  const std::size_t n = frames_for(kLength);
  Stereo x{Mono(n, 0.0), Mono(n, 0.0)};
  add_pads(x);
  add_melody(x);
  remove_mean(x.left);
  remove_mean(x.right);
  return to_pcm(x, -3.0);
}

}  // namespace sfx
