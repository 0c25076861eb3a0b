// 2D rigid bodies: gravity scale, velocity and impulses at a point. Bodies fly
// free (no contacts); that is all the game asks of them (cells falling away).
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

namespace eng {

class Rigidbody2D : public Component {
 public:
  enum class ForceMode { Force, Impulse };
  static constexpr float kGravity = -981.f;  // world units per second squared (100 units to the metre)

  float gravityScale = 1.f;
  float mass = 1.f;
  float inertia = 1.f;  // about the body's origin
  bool simulated = true;
  glm::vec2 velocity{0.f};
  float angularVelocity = 0.f;  // degrees per second

  // A force or impulse at a world point: the off-centre part spins the body.
  void AddForceAtPosition(glm::vec2 force, glm::vec2 worldPoint, ForceMode mode = ForceMode::Force);
  void AddForce(glm::vec2 force, ForceMode mode = ForceMode::Force);

  void Update() override;

 private:
  glm::vec2 pendingForce_{0.f};
  float pendingTorque_ = 0.f;
};

}  // namespace eng
