// The 2D physics backend behind the engine's bodies and colliders: bodies, shapes, a step,
// and the contacts that began in it. World units and degrees here; the backend converts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace eng::physics {

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDesc {
  BodyType type = BodyType::Dynamic;
  glm::vec2 position{0.f};
  float angleDeg = 0.f;
  glm::vec2 velocity{0.f};
  float angularVelocityDeg = 0.f;
  float gravityScale = 1.f;
  bool enabled = true;
};

struct ShapeDesc {
  enum class Kind { Box, Circle };
  Kind kind = Kind::Box;
  glm::vec2 offset{0.f};  // body space
  glm::vec2 size{100.f};  // box
  float radius = 50.f;    // circle
  bool sensor = false;
  float friction = 0.4f;
  float restitution = 0.f;
  uintptr_t user = 0;  // handed back in contacts
};

struct BodyState {
  glm::vec2 position{0.f};
  float angleDeg = 0.f;
  glm::vec2 velocity{0.f};
  float angularVelocityDeg = 0.f;
};

struct ContactBegan {
  uintptr_t shapeA = 0, shapeB = 0;  // ShapeDesc::user of both
  glm::vec2 point{0.f};              // world units; the midpoint of the manifold points
  glm::vec2 normal{0.f};             // from A towards B
  bool sensor = false;
};

using BodyId = int32_t;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual BodyId CreateBody(const BodyDesc& desc) = 0;
  virtual void DestroyBody(BodyId id) = 0;
  virtual void AddShape(BodyId id, const ShapeDesc& shape) = 0;
  virtual void ClearShapes(BodyId id) = 0;
  // mass > 0. inertia > 0 sets it (about the body origin, mass x units^2); 0 takes the
  // shapes' inertia scaled to `mass` (none without shapes: the body does not turn).
  virtual void SetMass(BodyId id, float mass, float inertia) = 0;
  virtual void SetType(BodyId id, BodyType type) = 0;
  virtual void SetEnabled(BodyId id, bool enabled) = 0;
  virtual void SetGravityScale(BodyId id, float scale) = 0;
  virtual void SetTransform(BodyId id, glm::vec2 position, float angleDeg) = 0;
  virtual void SetVelocity(BodyId id, glm::vec2 velocity, float angularVelocityDeg) = 0;
  virtual BodyState GetState(BodyId id) const = 0;
  virtual void ApplyImpulse(BodyId id, glm::vec2 impulse, glm::vec2 worldPoint) = 0;
  virtual void ApplyForce(BodyId id, glm::vec2 force, glm::vec2 worldPoint) = 0;
  virtual void SetGravity(glm::vec2 gravity) = 0;
  // Advances by dt seconds and appends the contacts that began during it.
  virtual void Step(float dt, std::vector<ContactBegan>& began) = 0;
  virtual int BodyCount() const = 0;
};

// The Box2D backend (100 world units to the metre).
std::unique_ptr<Backend> MakeBox2DBackend(glm::vec2 gravity);
// The platform's backend: Box2D on the desktop; the browser build, which has no Box2D, brings
// its own (platform/web).
std::unique_ptr<Backend> MakeDefaultBackend(glm::vec2 gravity);

}  // namespace eng::physics
