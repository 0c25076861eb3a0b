// Placing sprites on a canvas with pivot, scale, rotation and tint, the way the game draws them.
#pragma once

#include "image.h"

namespace artgen {

struct Placement {
  V2 at;                 // canvas pixel where the sprite's pivot lands
  V2 pivot;              // sprite pixel (from its top-left) that is the pivot
  float scale = 1.0f;    // canvas pixels per sprite pixel
  float degrees = 0.0f;  // clockwise on screen
  Color tint = kWhite;   // multiplies the sprite (alpha included)
};

// Bilinear sampling of the premultiplied sprite, source-over onto dst.
void DrawSprite(Image& dst, const Image& sprite, const Placement& p);

// Area-averaged downscale to the given size.
Image Downscale(const Image& src, int w, int h);

}  // namespace artgen
