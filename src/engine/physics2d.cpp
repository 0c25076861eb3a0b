// Free-flight integration of 2D bodies (semi-implicit Euler, scaled time).
#include "engine/physics2d.h"

#include <glm/gtc/constants.hpp>

#include "engine/time.h"

namespace eng {

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode mode) {
  if (mode == ForceMode::Impulse)
    velocity += force / (mass > 0 ? mass : 1.f);
  else
    pendingForce_ += force;
}

void Rigidbody2D::AddForceAtPosition(glm::vec2 force, glm::vec2 worldPoint, ForceMode mode) {
  glm::vec2 arm = worldPoint - glm::vec2(transform().position());
  float torque = arm.x * force.y - arm.y * force.x;  // z of arm x force
  AddForce(force, mode);
  float i = inertia > 0 ? inertia : 1.f;
  if (mode == ForceMode::Impulse)
    angularVelocity += glm::degrees(torque / i);
  else
    pendingTorque_ += torque;
}

void Rigidbody2D::Update() {
  if (!simulated) return;
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  float m = mass > 0 ? mass : 1.f, i = inertia > 0 ? inertia : 1.f;
  velocity += (pendingForce_ / m + glm::vec2(0.f, kGravity * gravityScale)) * dt;
  angularVelocity += glm::degrees(pendingTorque_ / i) * dt;
  pendingForce_ = {0.f, 0.f};
  pendingTorque_ = 0.f;
  glm::vec3 p = transform().position();
  transform().SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  transform().localEulerAngles.z += angularVelocity * dt;
}

}  // namespace eng
