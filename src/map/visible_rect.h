// Keeps a rectangle the size of what the window shows, so wide or tall windows use their room.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

class VisibleRect : public eng::Component {
 public:
  // The rectangle never shrinks below the reference size, and stops growing at this much.
  glm::vec2 maxSize{3480.f, 3840.f};  // the strip's three pages cover a view up to 3500 wide
  void Fit();
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

// Grows a centred picture, keeping its shape, until it covers everything the window shows: a tall
// phone or a wide window sees the picture edge to edge instead of flat bands beside it.
class CoverPicture : public eng::Component {
 public:
  glm::vec2 baseSize{0.f, 0.f};  // the picture's size at the reference window
  void Fit();
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }
};
