// Building blocks for the theme backdrops: skies, stars, silhouettes, mist, glows, water.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "image.h"

namespace artgen {

// Theme pictures are 1536 x 1920 units, generated at half resolution.
constexpr int kThemeW = 768;
constexpr int kThemeH = 960;
// Every landscape meets this height at its left and right edges so neighbours line up.
constexpr float kHorizonY = 0.70f * kThemeH;

using Stops = std::vector<std::pair<float, Color>>;  // (y fraction 0..1, colour)

Color SampleStops(const Stops& stops, float t);
// Opaque vertical gradient over the whole picture.
void SkyGradient(Image& img, const Stops& stops);
// Soft additive band of light centred at row y (sunset glow, city haze).
void HorizonGlow(Image& img, float y, float halfHeight, Color c, float strength);
// Scattered stars above yMax fading toward it; density is stars per 10,000 px.
void Stars(Image& img, uint64_t seed, float density, float yMax, float brightness, Color tint = {1, 1, 1, 1});
// Additive gaussian light.
void GlowDot(Image& img, V2 c, float radius, Color col, float strength);
// Moon or sun disc with halo; `phase` > 0 cuts a crescent (offset of the shadow disc, in radii).
void Moon(Image& img, V2 c, float r, Color col, float haloRadius, float halo, float phase = 0.0f,
          Color shadow = {0, 0, 0, 0});

// Column heights (row of the top edge) for a silhouette layer.
using Heights = std::vector<float>;
// Rolling ridge: base row, amplitude in px, features per picture width, fractal octaves;
// sharp > 0 turns rounded hills into peaks. Tapers to kHorizonY at both picture edges.
Heights Ridge(float base, float amp, float features, uint64_t seed, int octaves, float sharp = 0.0f);
// Pulls heights to kHorizonY near the left and right edges (keeps neighbours aligned).
void TaperEdges(Heights& h, float width = 220.0f);
// Fills below the heights: colour `top` at the edge fading to `bottom` at the picture bottom,
// with an optional light rim along the edge.
void Silhouette(Image& img, const Heights& h, Color top, Color bottom, Color rim = {0, 0, 0, 0}, float rimWidth = 2.5f);
// Pine trees standing on a height profile (modifies it so later fills include them).
void AddPines(Heights& h, uint64_t seed, float spacing, float minH, float maxH, float density);

// Horizontal haze band with a little noise.
void Mist(Image& img, float y, float halfHeight, Color c, float strength, uint64_t seed);
// Mirrors the picture above waterY into the rows below it with ripples and a tint.
void WaterReflection(Image& img, float waterY, Color tint, float keep, uint64_t seed);
// Adds a +-0.5/255 pattern so smooth gradients do not band after 8-bit rounding.
void Dither(Image& img);

}  // namespace artgen
