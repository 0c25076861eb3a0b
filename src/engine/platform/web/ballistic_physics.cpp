// The browser build's physics backend: Box2D is not available to it, and the game's only bodies
// (the black-hole collapse) fly free under gravity and impulses without colliders. So bodies here
// move ballistically: gravity, impulses and forces at a point (which turn them), no collisions;
// shapes give mass and inertia but never touch, so no contact ever begins.
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/physics/physics_backend.h"

namespace eng::physics {

namespace {

// Keeps bodies in one vector whose index is the id the caller holds, and Find turns that id back
// into a live body for the other methods. Impulses change velocity at once, while forces and
// torque add up on the body until Step turns them into motion and clears them. Angles and spin are
// stored in degrees, but torque over inertia comes out in radians, so it passes through Deg before
// it joins the spin. Inertia is worked out from the shapes when needed, so adding or clearing
// shapes takes effect at the next impulse or step.
struct Body {
  bool alive = false;
  BodyType type = BodyType::Dynamic;
  bool enabled = true;
  float gravityScale = 1.f;
  float mass = 1.f, inertia = 0.f;  // inertia 0: from the shapes, or that of a 100 x 100 square
  glm::vec2 pos{0.f}, vel{0.f}, force{0.f};
  float angle = 0.f, angVel = 0.f, torque = 0.f;  // degrees
  std::vector<ShapeDesc> shapes;
};

float Deg(float rad) { return rad * 180.f / glm::pi<float>(); }
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

class BallisticBackend final : public Backend {
 public:
  explicit BallisticBackend(glm::vec2 gravity) : gravity_(gravity) {}

  BodyId CreateBody(const BodyDesc& d) override {
    Body b;
    b.alive = true;
    b.type = d.type;
    b.enabled = d.enabled;
    b.gravityScale = d.gravityScale;
    b.pos = d.position;
    b.angle = d.angleDeg;
    b.vel = d.velocity;
    b.angVel = d.angularVelocityDeg;
    // The first dead slot is reused before the vector grows, so an id may name a different body
    // after DestroyBody and must not be kept past it.
    for (size_t i = 0; i < bodies_.size(); ++i)
      if (!bodies_[i].alive) {
        bodies_[i] = std::move(b);
        return static_cast<BodyId>(i);
      }
    bodies_.push_back(std::move(b));
    return static_cast<BodyId>(bodies_.size() - 1);
  }
  void DestroyBody(BodyId id) override {
    // Assigning a fresh Body clears alive and drops the shapes and any gathered force, so the
    // freed slot carries nothing over.
    if (Body* b = Find(id)) *b = Body{};
  }
  void AddShape(BodyId id, const ShapeDesc& shape) override {
    if (Body* b = Find(id)) b->shapes.push_back(shape);
  }
  void ClearShapes(BodyId id) override {
    if (Body* b = Find(id)) b->shapes.clear();
  }
  void SetMass(BodyId id, float mass, float inertia) override {
    if (Body* b = Find(id)) {
      // Mass is a divisor in ApplyImpulse and Step, so zero or less becomes 1. An inertia of zero
      // or less is stored as given and makes Inertia derive one.
      b->mass = mass > 0 ? mass : 1.f;
      b->inertia = inertia;
    }
  }
  void SetType(BodyId id, BodyType type) override {
    if (Body* b = Find(id)) b->type = type;
  }
  void SetEnabled(BodyId id, bool enabled) override {
    if (Body* b = Find(id)) b->enabled = enabled;
  }
  void SetGravityScale(BodyId id, float scale) override {
    if (Body* b = Find(id)) b->gravityScale = scale;
  }
  void SetTransform(BodyId id, glm::vec2 position, float angleDeg) override {
    if (Body* b = Find(id)) {
      b->pos = position;
      b->angle = angleDeg;
    }
  }
  void SetVelocity(BodyId id, glm::vec2 velocity, float angularVelocityDeg) override {
    if (Body* b = Find(id)) {
      b->vel = velocity;
      b->angVel = angularVelocityDeg;
    }
  }
  BodyState GetState(BodyId id) const override {
    const Body* b = const_cast<BallisticBackend*>(this)->Find(id);
    if (!b) return {};
    return {b->pos, b->angle, b->vel, b->angVel};
  }
  void ApplyImpulse(BodyId id, glm::vec2 impulse, glm::vec2 worldPoint) override {
    Body* b = Find(id);
    if (!b || b->type != BodyType::Dynamic) return;
    b->vel += impulse / b->mass;
    // Spin follows the lever arm from the body's position: an impulse of (10, 0) one unit above it
    // gives a cross product of -10, a clockwise turn with y up. At the position itself the arm is
    // zero and only the velocity changes.
    b->angVel += Deg(Cross(worldPoint - b->pos, impulse) / Inertia(*b));
  }
  void ApplyForce(BodyId id, glm::vec2 force, glm::vec2 worldPoint) override {
    Body* b = Find(id);
    if (!b || b->type != BodyType::Dynamic) return;
    b->force += force;
    b->torque += Cross(worldPoint - b->pos, force);
  }
  void SetGravity(glm::vec2 gravity) override { gravity_ = gravity; }
  void Step(float dt, std::vector<ContactBegan>&) override {
    for (Body& b : bodies_) {
      if (!b.alive || !b.enabled || b.type == BodyType::Static) continue;
      // A body that is neither Static nor Dynamic skips this block: it keeps moving at its set
      // velocity, untouched by gravity.
      if (b.type == BodyType::Dynamic) {
        b.vel += (gravity_ * b.gravityScale + b.force / b.mass) * dt;
        b.angVel += Deg(b.torque / Inertia(b)) * dt;
      }
      b.force = {0.f, 0.f};
      b.torque = 0.f;
      // Position uses the velocity just updated: from rest with gravity -10 and dt 0.1, velocity
      // becomes -1 and the body moves -0.1 in that same step.
      b.pos += b.vel * dt;
      b.angle += b.angVel * dt;
    }
  }
  int BodyCount() const override {
    int n = 0;
    for (const Body& b : bodies_) n += b.alive;
    return n;
  }

 private:
  Body* Find(BodyId id) {
    // The range is tested before alive is read, so a negative or too large id never indexes the
    // vector. The pointer returned lasts only until CreateBody grows the vector.
    if (id < 0 || static_cast<size_t>(id) >= bodies_.size() || !bodies_[id].alive) return nullptr;
    return &bodies_[static_cast<size_t>(id)];
  }
  // About the body's origin, mass x units^2, as the desktop's backend reads it.
  static float Inertia(const Body& b) {
    if (b.inertia > 0) return b.inertia;
    float area = 0, second = 0;  // the shapes' area and second moment, per unit density
    for (const ShapeDesc& s : b.shapes) {
      const float a = s.kind == ShapeDesc::Kind::Box ? s.size.x * s.size.y : glm::pi<float>() * s.radius * s.radius;
      const float own = s.kind == ShapeDesc::Kind::Box ? a * (s.size.x * s.size.x + s.size.y * s.size.y) / 12.f
                                                       : a * s.radius * s.radius / 2.f;
      area += a;
      // The second term moves a shape's own moment out to the body's origin. A 2 x 2 box at offset
      // (3, 0) has area 4 and own moment 2.67, so it adds 2.67 + 36 = 38.67; for mass 1 the
      // inertia is 38.67 / 4, about 9.67.
      second += own + a * glm::dot(s.offset, s.offset);
    }
    if (area <= 0) return b.mass * (100.f * 100.f + 100.f * 100.f) / 12.f;
    return b.mass * second / area;
  }

  glm::vec2 gravity_;
  std::vector<Body> bodies_;
};

}  // namespace

std::unique_ptr<Backend> MakeDefaultBackend(glm::vec2 gravity) { return std::make_unique<BallisticBackend>(gravity); }

}  // namespace eng::physics
