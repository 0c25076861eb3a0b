// Sample buffers and the small signal helpers every sound in sfxgen shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<double>;

struct Stereo {
  Mono left, right;
};

std::size_t frames_for(double seconds);
double midi_hz(double note);

// Adds src * gain into dst from frame `at`; what runs past the end is dropped.
void mix(Mono& dst, const Mono& src, std::ptrdiff_t at, double gain = 1.0);
// As mix, but what runs past the end comes back in at the start, so a loop keeps its tails.
void mix_wrapped(Mono& dst, const Mono& src, std::ptrdiff_t at, double gain = 1.0);

// Raised-cosine ramps: smooth enough that neither end clicks.
void fade_in(Mono& x, double seconds);
void fade_out(Mono& x, double seconds);

// One-pole high-pass for one-shots; starts from rest so a silent start stays silent.
void remove_dc(Mono& x);
// For loops: a filter would break the seam, the mean does not.
void remove_mean(Mono& x);

double peak(const Mono& x);

// Fixed-seed generator (splitmix64): the same bytes on every run and platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  double next();  // uniform in [-1, 1)

 private:
  std::uint64_t state_;
};

// A sine kept by rotating a phasor: much cheaper than std::sin per sample.
class Phasor {
 public:
  Phasor(double hz, double phase = 0.0);
  // The sine at the current phase, then one step on; inline, it is the inner loop of every bell.
  double next() {
    const double out = s_;
    const double s = s_ * dc_ + c_ * ds_;
    c_ = c_ * dc_ - s_ * ds_;
    s_ = s;
    return out;
  }

 private:
  double s_, c_, ds_, dc_;
};

}  // namespace sfx
