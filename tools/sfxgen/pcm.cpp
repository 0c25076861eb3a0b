// Normalising synthesised buffers to 16-bit samples.
#include <algorithm>
#include <cmath>

#include "wav.h"

namespace sfx {
namespace {

// Derives one gain from the loudest sample and applies it to the whole buffer while rounding to 16
// bits, clamped evenly to 32767 either way. For stereo the louder side sets the gain of both, so
// the balance between them is kept.
std::int16_t quantise(double s, double gain) {
  const double v = std::clamp(std::round(s * gain * 32767.0), -32767.0, 32767.0);
  return static_cast<std::int16_t>(v);
}

double gain_for(double signal_peak, double peak_dbfs) {
  // Silence gets gain 0, which avoids dividing by zero. A peak of 0.5 with a target of -6 gives
  // 0.501 / 0.5, about 1.002.
  if (signal_peak <= 0.0) return 0.0;
  return std::pow(10.0, std::min(peak_dbfs, 0.0) / 20.0) / signal_peak;
}

}  // namespace

Pcm to_pcm(const Mono& x, double peak_dbfs) {
  Pcm pcm;
  const double gain = gain_for(peak(x), peak_dbfs);
  pcm.samples.reserve(x.size());
  for (double s : x) pcm.samples.push_back(quantise(s, gain));
  return pcm;
}

Pcm to_pcm(const Stereo& x, double peak_dbfs) {
  if (x.left.size() != x.right.size()) throw WavError("stereo channels differ in length");
  Pcm pcm;
  pcm.channels = 2;
  const double gain = gain_for(std::max(peak(x.left), peak(x.right)), peak_dbfs);
  pcm.samples.reserve(2 * x.left.size());
  for (std::size_t i = 0; i < x.left.size(); ++i) {
    pcm.samples.push_back(quantise(x.left[i], gain));
    pcm.samples.push_back(quantise(x.right[i], gain));
  }
  return pcm;
}

}  // namespace sfx
