// Level, pitch and temporary-folder helpers for the sound tests.
#include "analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>

namespace sfxtest {

// Turns decoded samples into numbers the sound tests can compare. channel pulls one channel out of
// the interleaved samples, and its result, or a span of it, goes to the level functions or to
// estimate_pitch, which windows it, runs fft and picks a peak. Nothing is shared between calls.
// TempDir stands apart and gives a test a folder that lives as long as the object.
std::vector<double> channel(const sfx::Pcm& pcm, int index) {
  std::vector<double> out;
  out.reserve(pcm.frames());
  for (std::size_t i = static_cast<std::size_t>(index); i < pcm.samples.size();
       i += static_cast<std::size_t>(pcm.channels)) {
    out.push_back(pcm.samples[i] / 32768.0);
  }
  return out;
}

double rms(std::span<const double> x) {
  double sum = 0.0;
  for (double s : x) sum += s * s;
  return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

double peak_abs(std::span<const double> x) {
  double p = 0.0;
  for (double s : x) p = std::max(p, std::abs(s));
  return p;
}

double mean(std::span<const double> x) {
  double sum = 0.0;
  for (double s : x) sum += s;
  return x.empty() ? 0.0 : sum / static_cast<double>(x.size());
}

namespace {

// In-place radix-2 transform without scaling. The length must be a power of two; estimate_pitch
// passes 65536.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the input in bit-reversed order, with j as the reversal of i. For n = 8, i = 1 gives j =
  // 4 and swaps the two; at i = 4, j is 1 and i < j stops them being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins neighbouring transforms of len / 2 into one of len, doubling until the whole array is
  // one transform.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

double estimate_pitch(std::span<const double> x, int sample_rate) {
  // Heavy zero padding: bins well under a hertz, fine enough to tell semitones apart anywhere.
  constexpr std::size_t kSize = 1 << 16;
  // The lower limit also keeps x.size() - 1 below from being zero; the upper one keeps the window
  // inside the padded buffer.
  if (x.size() < 64 || x.size() > kSize) throw std::invalid_argument("window length");
  std::vector<std::complex<double>> a(kSize);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The Hann window fades both ends to zero. Without it, the cut edges would spread each tone
    // into side peaks that the search could take for notes.
    const double hann =
        0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(x.size() - 1));
    a[i] = x[i] * hann;
  }
  fft(a);
  std::vector<double> mag(kSize / 2);
  for (std::size_t i = 0; i < mag.size(); ++i) mag[i] = std::abs(a[i]);

  // Skip the lowest bins: no tone here is under 50 Hz.
  const auto first = static_cast<std::size_t>(50.0 * kSize / sample_rate);
  const double top = *std::max_element(mag.begin() + static_cast<std::ptrdiff_t>(first), mag.end());
  for (std::size_t i = first + 1; i + 1 < mag.size(); ++i) {
    // Takes the first peak with at least a fifth of the strongest one's height, so a louder
    // overtone above the fundamental does not win.
    if (mag[i] >= 0.2 * top && mag[i] >= mag[i - 1] && mag[i] > mag[i + 1]) {
      const double l = mag[i - 1], c = mag[i], r = mag[i + 1];
      // Fits a parabola through the three bins to place the peak between them: 0.8, 1.0, 0.9 gives
      // 0.5 * -0.1 / -0.3, about 0.17 of a bin upwards. The peak test rules out a zero divisor.
      const double offset = 0.5 * (l - r) / (l - 2.0 * c + r);
      return (static_cast<double>(i) + offset) * sample_rate / kSize;
    }
  }
  // Silence ends here: every bin is 0, so none is greater than its right neighbour.
  return 0.0;
}

TempDir::TempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "sfxgen";
  if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
  // Parameterised tests have slashes in their names, which would otherwise become nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports failure without a filesystem exception, which must not leave a
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sfxtest
