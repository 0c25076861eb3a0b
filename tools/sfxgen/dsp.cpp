// Buffer mixing, ramps, DC removal and the deterministic generators.
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

// Converts seconds and note numbers to frames and hertz, and edits sample buffers in place: adding
// one into another, ramping the ends, taking out an offset. Both fades draw their gain from
// CosineRamp, which carries its angle from call to call, so its values have to be taken in order.
// remove_dc can move the last sample off zero, so a fade_out that must end on silence runs after
// it.
std::size_t frames_for(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

// Note 69 is 440 Hz and 12 notes double the pitch, so 81 gives 880 Hz.
double midi_hz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

void mix(Mono& dst, const Mono& src, std::ptrdiff_t at, double gain) {
  const auto size = static_cast<std::ptrdiff_t>(dst.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::ptrdiff_t j = at + static_cast<std::ptrdiff_t>(i);
    if (j >= size) break;
    // A negative start is allowed: with at = -2 the first two source samples are skipped and
    // src[2] lands on dst[0].
    if (j >= 0) dst[static_cast<std::size_t>(j)] += src[i] * gain;
  }
}

void mix_wrapped(Mono& dst, const Mono& src, std::ptrdiff_t at, double gain) {
  if (dst.empty()) return;
  const auto size = static_cast<std::ptrdiff_t>(dst.size());
  // The remainder keeps the sign of at, so size is added before a second remainder: with size 10,
  // at = -3 gives -3, then 7, then 7.
  std::ptrdiff_t j = ((at % size) + size) % size;
  for (double s : src) {
    dst[static_cast<std::size_t>(j)] += s * gain;
    if (++j == size) j = 0;
  }
}

namespace {

// cos(k * step) for k = first, first + 1, ... by rotation: fades are long and std::cos is not cheap.
class CosineRamp {
 public:
  CosineRamp(double step, std::size_t first)
      : c_(std::cos(step * static_cast<double>(first))),
        s_(std::sin(step * static_cast<double>(first))),
        dc_(std::cos(step)),
        ds_(std::sin(step)) {}
  double next() {
    const double out = c_;
    // Both new values need the old pair, so the new cosine waits in c until s_ has been updated.
    const double c = c_ * dc_ - s_ * ds_;
    s_ = s_ * dc_ + c_ * ds_;
    c_ = c;
    return out;
  }

 private:
  double c_, s_, dc_, ds_;
};

}  // namespace

void fade_in(Mono& x, double seconds) {
  const std::size_t n = std::min(frames_for(seconds), x.size());
  if (n == 0) return;
  CosineRamp ramp(kPi / static_cast<double>(n), 0);
  // With n = 4 the gains are 0, 0.146, 0.5 and 0.854; full level is reached at sample 4, which is
  // left untouched.
  for (std::size_t i = 0; i < n; ++i) x[i] *= 0.5 - 0.5 * ramp.next();
}

void fade_out(Mono& x, double seconds) {
  const std::size_t n = std::min(frames_for(seconds), x.size());
  if (n == 0) return;
  // Starts one step in, so the last sample lands on exactly cos(pi): zero.
  CosineRamp ramp(kPi / static_cast<double>(n), 1);
  for (std::size_t i = 0; i + 1 < n; ++i) x[x.size() - n + i] *= 0.5 + 0.5 * ramp.next();
  // Repeated rotation gathers rounding error, so the end is set to zero outright instead of being
  // scaled by a gain that is only nearly zero.
  x.back() = 0.0;
}

void remove_dc(Mono& x) {
  // Corner near 10 Hz: far below anything musical here.
  const double r = std::exp(-2.0 * kPi * 10.0 / kSampleRate);
  double prev_in = 0.0, prev_out = 0.0;
  for (double& s : x) {
    // A constant input cancels in s - prev_in, and what remains of the old output shrinks by r per
    // sample. prev_in must hold the input, so it is saved before s is overwritten.
    const double out = s - prev_in + r * prev_out;
    prev_in = s;
    prev_out = out;
    s = out;
  }
}

void remove_mean(Mono& x) {
  if (x.empty()) return;
  double sum = 0.0;
  for (double s : x) sum += s;
  const double mean = sum / static_cast<double>(x.size());
  for (double& s : x) s -= mean;
}

double peak(const Mono& x) {
  double p = 0.0;
  for (double s : x) p = std::max(p, std::abs(s));
  return p;
}

double Noise::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly; dividing by 2^52 gives 0 to just under 2, and
  // subtracting 1 centres the range.
  return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

Phasor::Phasor(double hz, double phase)
    : s_(std::sin(phase)),
      c_(std::cos(phase)),
      ds_(std::sin(2.0 * kPi * hz / kSampleRate)),
      dc_(std::cos(2.0 * kPi * hz / kSampleRate)) {}

}  // namespace sfx
