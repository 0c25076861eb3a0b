// 2D physics: rigid bodies with a gravity scale, box and circle colliders, impulses at a
// world point, and begin-contact notices on both objects. Box2D does the work behind
// physics/physics_backend.h; nothing outside src/engine/physics sees it.
//
// The world steps in frame step 5 (see engine.h) in fixed steps of `fixedTimeStep`
// seconds of game time, then writes every dynamic body's position and z rotation back
// to its object and raises the contacts that began. An object moved by code (a tween,
// a script) between steps carries its body along: the body is placed where the object
// is before the next step. Units are world units (100 to the metre inside Box2D),
// kilograms and degrees.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/physics/physics_backend.h"
#include "engine/ref.h"

namespace eng {

class Rigidbody2D;
class Collider2D;

// What a begin-contact notice tells each of the two objects.
struct Contact2D {
  Ref<Object> other;
  Ref<Collider2D> otherCollider;
  Ref<Collider2D> collider;  // this object's own collider in the contact
  glm::vec2 point{0.f};      // world units
  glm::vec2 normal{0.f};     // pointing from this object towards the other
  bool sensor = false;       // either collider is a trigger
};

// Implemented by components that want begin-contact notices for their object.
class ContactHandler2D {
 public:
  virtual ~ContactHandler2D() = default;
  virtual void OnBeginContact2D(const Contact2D& contact) = 0;
};

class Rigidbody2D : public Component {
 public:
  using BodyType = physics::BodyType;
  enum class ForceMode { Force, Impulse };
  static constexpr float kGravity = -981.f;  // default world gravity, units per second squared

  // The object's body, added if it has none. An object has at most one body: a second
  // Rigidbody2D added to it logs an error and does nothing.
  static Rigidbody2D* Of(Object& o);

  // Settings, applied before each step when changed.
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1.f;
  float mass = 1.f;
  float inertia = 0.f;  // about the origin, kg x units^2; 0 takes it from the colliders
  bool simulated = true;

  glm::vec2 velocity() const;
  void SetVelocity(glm::vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // A force (over the next step) or impulse (at once) at a world point: the off-centre part spins the body.
  void AddForceAtPosition(glm::vec2 force, glm::vec2 worldPoint, ForceMode mode = ForceMode::Force);
  void AddForce(glm::vec2 force, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics2D;
  friend class Collider2D;
  physics::BodyId body_ = -1;
  glm::vec2 pendingForce_{0.f}, pendingForcePoint_{0.f};
  bool hasPendingForce_ = false;
  // What was last pushed to the backend, to see changes.
  BodyType appliedType_ = BodyType::Dynamic;
  float appliedGravityScale_ = 1.f, appliedMass_ = 1.f, appliedInertia_ = 0.f;
  bool appliedSimulated_ = true;
  glm::vec2 writtenPosition_{0.f};
  float writtenAngle_ = 0.f;
  bool shapesDirty_ = true;
};

// Base of the colliders. Without a Rigidbody2D on its object a collider gets a static body.
class Collider2D : public Component {
 public:
  glm::vec2 offset{0.f};
  bool isTrigger = false;
  float friction = 0.4f;
  float restitution = 0.f;

  // Call after changing the shape's fields of an enabled collider.
  void MarkDirty();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual physics::ShapeDesc Shape() const = 0;

 private:
  friend class Physics2D;
  physics::BodyId staticBody_ = -1;  // its own body when the object has no Rigidbody2D
  glm::vec2 writtenPosition_{0.f};
  float writtenAngle_ = 0.f;
  bool dirty_ = true;
};

class BoxCollider2D : public Collider2D {
 public:
  glm::vec2 size{100.f, 100.f};
  physics::ShapeDesc Shape() const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 50.f;
  physics::ShapeDesc Shape() const override;
};

class Physics2D {
 public:
  // Registers the physics step with the current World (after World::Reset(); creating a
  // body does it too) and clears every body.
  static void Install();
  static void SetGravity(glm::vec2 gravity);
  static glm::vec2 gravity();
  // Game seconds per fixed step (1/60 by default); at most `maxStepsPerFrame` run in one
  // frame, so a long frame slows the world rather than stalling the game.
  static void SetFixedTimeStep(float seconds);
  static float fixedTimeStep();
  static constexpr int kMaxStepsPerFrame = 5;
  // Bodies in the backend (static collider bodies included).
  static int BodyCount();
  // Runs the physics phase now (what the frame loop calls in step 5).
  static void StepFrame(float deltaTime);
  // Advances exactly one fixed step, then writes back and raises contacts.
  static void StepOnce();
};

}  // namespace eng
