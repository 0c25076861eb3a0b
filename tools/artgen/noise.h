// Smooth value noise and fractal sums in 1D and 2D, seeded, for landscapes and clouds.
#pragma once

#include <cstdint>

#include "geom.h"

namespace artgen {

float ValueNoise1(float x, uint64_t seed);  // [0, 1)
float ValueNoise2(V2 p, uint64_t seed);     // [0, 1)
// Fractal sums normalised to [0, 1); each octave doubles the frequency and halves the weight.
float Fbm1(float x, uint64_t seed, int octaves, float gain = 0.5f);
float Fbm2(V2 p, uint64_t seed, int octaves, float gain = 0.5f);

}  // namespace artgen
