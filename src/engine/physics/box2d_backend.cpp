// Box2D behind the physics backend interface: the only file that includes Box2D.
// Box2D is tuned for objects of 0.1 to 10 metres, so world units are scaled by
// 100 to the metre (a 100-unit cell is one metre).
#include <box2d/box2d.h>

#include <glm/gtc/constants.hpp>

#include "engine/log.h"
#include "engine/physics/physics_backend.h"

namespace eng::physics {

namespace {

// Keeps one Box2D world and hands out its bodies as integer ids. An id indexes bodies_, and At
// turns it back into a pointer, or null for an unknown or destroyed id, on which calls then do
// nothing. Values pass through ToM and Rad on the way in and ToUnits and Deg on the way out.
// During Step the listener writes new contacts to the caller's vector. Ids are reused, so a caller
// must forget one after DestroyBody.
constexpr float kUnitsPerMetre = 100.f;
constexpr int kVelocityIterations = 8, kPositionIterations = 3;

b2Vec2 ToM(glm::vec2 v) { return {v.x / kUnitsPerMetre, v.y / kUnitsPerMetre}; }
glm::vec2 ToUnits(const b2Vec2& v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }
float Rad(float deg) { return deg * glm::pi<float>() / 180.f; }
float Deg(float rad) { return rad * 180.f / glm::pi<float>(); }

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    default: return b2_dynamicBody;
  }
}

class Listener : public b2ContactListener {
 public:
  std::vector<ContactBegan>* out = nullptr;
  // Box2D calls this in the middle of a step, while the world is locked and bodies cannot be
  // created or destroyed, so the contact is only copied out for the caller to handle afterwards.
  void BeginContact(b2Contact* contact) override {
    if (!out) return;
    ContactBegan c;
    c.shapeA = contact->GetFixtureA()->GetUserData().pointer;
    c.shapeB = contact->GetFixtureB()->GetUserData().pointer;
    c.sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int n = contact->GetManifold()->pointCount;
    // The world manifold is filled in only when there are points, so it must not be read
    // otherwise; the normal then stays zero.
    if (n > 0) {
      b2Vec2 p = wm.points[0];
      // Two points arise when edges meet: x at 1 m and 2 m gives 1.5 m, reported as 150 units.
      if (n > 1) p = 0.5f * (wm.points[0] + wm.points[1]);
      c.point = ToUnits(p);
      // A direction of length one, so it is not scaled to units.
      c.normal = {wm.normal.x, wm.normal.y};
    } else {
      // Sensors have no manifold: take the midpoint of the two bodies.
      c.point = ToUnits(0.5f * (contact->GetFixtureA()->GetBody()->GetPosition() +
                                contact->GetFixtureB()->GetBody()->GetPosition()));
    }
    out->push_back(c);
  }
};

class Box2DBackend final : public Backend {
 public:
  explicit Box2DBackend(glm::vec2 gravity) : world_(ToM(gravity)) {
    world_.SetContactListener(&listener_);
    // Nothing sleeps: a body moved by code must still meet one at rest.
    world_.SetAllowSleeping(false);
  }

  BodyId CreateBody(const BodyDesc& d) override {
    b2BodyDef def;
    def.type = ToB2(d.type);
    def.position = ToM(d.position);
    def.angle = Rad(d.angleDeg);
    def.linearVelocity = ToM(d.velocity);
    def.angularVelocity = Rad(d.angularVelocityDeg);
    def.gravityScale = d.gravityScale;
    def.enabled = d.enabled;
    b2Body* body = world_.CreateBody(&def);
    BodyId id;
    // The id freed last is used first: after bodies 0, 1 and 2, destroying 1 makes the next body 1
    // again, not 3.
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
      bodies_[static_cast<size_t>(id)] = body;
    } else {
      id = static_cast<BodyId>(bodies_.size());
      bodies_.push_back(body);
    }
    return id;
  }

  void DestroyBody(BodyId id) override {
    if (b2Body* b = At(id)) {
      world_.DestroyBody(b);
      // The empty slot makes a second DestroyBody with this id do nothing; otherwise the id would
      // enter free_ twice and two bodies would share it.
      bodies_[static_cast<size_t>(id)] = nullptr;
      free_.push_back(id);
    }
  }

  void AddShape(BodyId id, const ShapeDesc& s) override {
    b2Body* b = At(id);
    if (!b) return;
    b2FixtureDef fd;
    // Locals are enough for both shapes, since CreateFixture clones the one it is given.
    b2PolygonShape box;
    b2CircleShape circle;
    if (s.kind == ShapeDesc::Kind::Box) {
      const b2Vec2 half = ToM(glm::abs(s.size) * 0.5f);
      // Compares half extents in metres with Box2D's slop of 0.005: a width of 0.8 units gives
      // 0.004 and is refused.
      if (half.x < b2_linearSlop || half.y < b2_linearSlop) {
        Log::Error("Physics: a box collider must be at least 1 unit wide and high; it is left out");
        return;
      }
      box.SetAsBox(half.x, half.y, ToM(s.offset), 0.f);
      fd.shape = &box;
    } else {
      circle.m_p = ToM(s.offset);
      circle.m_radius = std::abs(s.radius) / kUnitsPerMetre;
      if (circle.m_radius < b2_linearSlop) {
        Log::Error("Physics: a circle collider needs a radius of at least 0.5 units; it is left out");
        return;
      }
      fd.shape = &circle;
    }
    fd.isSensor = s.sensor;
    fd.friction = s.friction;
    fd.restitution = s.restitution;
    // With a density above zero, CreateFixture recomputes the body's mass from its shapes, so
    // SetMass must come after the last AddShape.
    fd.density = 1.f;
    fd.userData.pointer = s.user;
    b->CreateFixture(&fd);
  }

  void ClearShapes(BodyId id) override {
    // Takes the head of the list anew each round, because DestroyFixture unlinks and frees it.
    if (b2Body* b = At(id))
      while (b2Fixture* f = b->GetFixtureList()) b->DestroyFixture(f);
  }

  void SetMass(BodyId id, float mass, float inertia) override {
    b2Body* b = At(id);
    // Other body types have no mass in Box2D, so a body made dynamic later needs SetMass again
    // after SetType.
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Starting from the shapes keeps an inertia set by an earlier call out of this one.
    b->ResetMassData();  // the shapes' own mass data at density 1
    b2MassData md;
    b->GetMassData(&md);
    const float m = mass > 0.f ? mass : 1.f;
    if (inertia > 0.f) {
      // Units squared to metres squared: 20000 becomes 2.
      md.I = inertia / (kUnitsPerMetre * kUnitsPerMetre);
    } else if (b->GetFixtureList() && md.mass > 0.f) {
      // Inertia grows in step with mass: a 100-unit square has mass 1 and about 0.167, so mass 3
      // gives 0.5. The ratio needs the shapes' mass, hence md.mass is replaced only afterwards.
      md.I *= m / md.mass;
    } else {
      md.I = 0.f;
    }
    if (!b->GetFixtureList()) md.center = b2Vec2_zero;
    md.mass = m;
    b->SetMassData(&md);
  }

  void SetType(BodyId id, BodyType type) override {
    if (b2Body* b = At(id)) b->SetType(ToB2(type));
  }
  void SetEnabled(BodyId id, bool enabled) override {
    if (b2Body* b = At(id)) b->SetEnabled(enabled);
  }
  void SetGravityScale(BodyId id, float scale) override {
    if (b2Body* b = At(id)) b->SetGravityScale(scale);
  }
  void SetTransform(BodyId id, glm::vec2 position, float angleDeg) override {
    if (b2Body* b = At(id)) b->SetTransform(ToM(position), Rad(angleDeg));
  }
  void SetVelocity(BodyId id, glm::vec2 v, float w) override {
    if (b2Body* b = At(id)) {
      b->SetLinearVelocity(ToM(v));
      b->SetAngularVelocity(Rad(w));
    }
  }
  BodyState GetState(BodyId id) const override {
    const b2Body* b = At(id);
    // An unknown id reads as a body at rest at the origin.
    if (!b) return {};
    return {ToUnits(b->GetPosition()), Deg(b->GetAngle()), ToUnits(b->GetLinearVelocity()),
            Deg(b->GetAngularVelocity())};
  }
  void ApplyImpulse(BodyId id, glm::vec2 impulse, glm::vec2 point) override {
    // Only length is scaled, not mass: an impulse of 500 on mass 1 becomes 5 and adds 5 m/s, which
    // is 500 units per second. The final true wakes the body.
    if (b2Body* b = At(id)) b->ApplyLinearImpulse(ToM(impulse), ToM(point), true);
  }
  void ApplyForce(BodyId id, glm::vec2 force, glm::vec2 point) override {
    if (b2Body* b = At(id)) b->ApplyForce(ToM(force), ToM(point), true);
  }
  void SetGravity(glm::vec2 g) override { world_.SetGravity(ToM(g)); }

  void Step(float dt, std::vector<ContactBegan>& began) override {
    // Bound for this call only, since the vector belongs to the caller; contacts are added after
    // what it already holds.
    listener_.out = &began;
    world_.Step(dt, kVelocityIterations, kPositionIterations);
    listener_.out = nullptr;
  }

  int BodyCount() const override { return world_.GetBodyCount(); }

 private:
  b2Body* At(BodyId id) const {
    return id >= 0 && static_cast<size_t>(id) < bodies_.size() ? bodies_[static_cast<size_t>(id)] : nullptr;
  }
  b2World world_;
  Listener listener_;
  // Not owning: world_ owns the bodies. A null slot has its id in free_.
  std::vector<b2Body*> bodies_;
  std::vector<BodyId> free_;
};

}  // namespace

std::unique_ptr<Backend> MakeBox2DBackend(glm::vec2 gravity) { return std::make_unique<Box2DBackend>(gravity); }
std::unique_ptr<Backend> MakeDefaultBackend(glm::vec2 gravity) { return MakeBox2DBackend(gravity); }

}  // namespace eng::physics
