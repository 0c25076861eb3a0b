// Measurements the sound tests make on decoded audio: levels, pitch, steps.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "wav.h"

namespace sfxtest {

// One channel of a decoded file as doubles in [-1, 1).
std::vector<double> channel(const sfx::Pcm& pcm, int index);

double rms(std::span<const double> x);
double peak_abs(std::span<const double> x);
double mean(std::span<const double> x);

// Frequency of the lowest strong spectral peak: the fundamental of a bell whose
// overtones sit higher and, after the strike, lower.
double estimate_pitch(std::span<const double> x, int sample_rate);

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace sfxtest
