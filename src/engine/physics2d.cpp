// The physics phase: bodies and colliders kept in step with their objects, fixed steps of
// the backend, write-back, then begin-contact notices on both objects.
#include "engine/pacing.h"
#include "engine/physics2d.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"

namespace eng {

namespace {

using physics::BodyId;

struct State {
  std::unique_ptr<physics::Backend> backend;
  glm::vec2 gravity{0.f, Rigidbody2D::kGravity};
  float fixedStep = 1.f / 60.f;
  double accumulator = 0;
  bool installed = false;
  uint64_t installGen = 0;
  std::vector<Ref<Rigidbody2D>> bodies;
  std::vector<Ref<Collider2D>> colliders;
  std::unordered_map<uintptr_t, Ref<Collider2D>> shapes;  // backend shape id -> collider
  uintptr_t nextShape = 1;
  std::vector<physics::ContactBegan> began;
};

// Never destroyed: components may unregister while statics are torn down at exit.
State& S() {
  static State* s = new State;
  return *s;
}

void ClearAll() {
  State& s = S();
  s.backend = physics::MakeDefaultBackend(s.gravity);
  s.bodies.clear();
  s.colliders.clear();
  s.shapes.clear();
  s.began.clear();
  s.accumulator = 0;
}

// Forgets everything when the World that ran the physics step goes.
struct HandlerGuard {
  explicit HandlerGuard(uint64_t g) : gen(g) {}
  ~HandlerGuard() {
    State& s = S();
    if (s.installed && s.installGen == gen) {
      s.installed = false;
      ClearAll();
    }
  }
  uint64_t gen;
};

void EnsureInstalled() {
  if (!S().installed) Physics2D::Install();
}

physics::Backend& B() {
  EnsureInstalled();
  return *S().backend;
}

glm::vec2 Pos2(const Transform& t) { return glm::vec2(t.position()); }

// World z rotation of an object, degrees.
float WorldAngle(const Transform& t) { return t.worldRotationZ(); }

Rigidbody2D* HostBody(const Collider2D& c) {
  auto* rb = c.object()->GetComponent<Rigidbody2D>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

template <class T>
void Drop(std::vector<Ref<T>>& list, const T* item) {
  std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
}

// Colliders change bodies when a Rigidbody2D comes or goes on their object.
void DirtyCollidersOf(Object* o) {
  for (auto& c : o->components())
    if (auto* col = dynamic_cast<Collider2D*>(c.get())) col->MarkDirty();
}

physics::ShapeDesc Scaled(const Collider2D& c, uintptr_t user) {
  physics::ShapeDesc d = c.Shape();
  const glm::vec3 s = c.transform().lossyScale();
  d.offset *= glm::vec2(s);
  d.size *= glm::abs(glm::vec2(s));
  d.radius *= std::max(std::abs(s.x), std::abs(s.y));
  d.sensor = c.isTrigger;
  d.friction = c.friction;
  d.restitution = c.restitution;
  d.user = user;
  return d;
}

uintptr_t NewShapeId(Collider2D* c) {
  State& s = S();
  const uintptr_t id = s.nextShape++;
  s.shapes[id] = c->RefTo(c);
  return id;
}

void ForgetShapesOf(const Collider2D* c) {
  std::erase_if(S().shapes, [c](const auto& kv) { return !kv.second || kv.second.get() == c; });
}

// A 100 x 100 unit square: the inertia of a body with no colliders and no inertia set.
float DefaultInertia(float mass) { return mass * (100.f * 100.f + 100.f * 100.f) / 12.f; }

void RebuildBodyShapes(Rigidbody2D& rb, BodyId id) {
  physics::Backend& b = B();
  b.ClearShapes(id);
  bool any = false;
  for (auto& comp : rb.object()->components())
    if (auto* col = dynamic_cast<Collider2D*>(comp.get()); col && col->isActiveAndEnabled()) {
      ForgetShapesOf(col);
      b.AddShape(id, Scaled(*col, NewShapeId(col)));
      any = true;
    }
  const float inertia = rb.inertia > 0.f ? rb.inertia : (any ? 0.f : DefaultInertia(rb.mass));
  b.SetMass(id, rb.mass, inertia);
}

}  // namespace

// ---- Rigidbody2D ----

void Rigidbody2D::OnEnable() {
  if (body_ >= 0) return;
  // One body an object: a second Rigidbody2D stays inert rather than pulling the object two ways.
  if (object()->GetComponent<Rigidbody2D>() != this) {
    Log::Error("Rigidbody2D: '" + object()->name() + "' already has a body; the second one does nothing");
    return;
  }
  physics::BodyDesc d;
  d.type = bodyType;
  d.position = Pos2(transform());
  d.angleDeg = WorldAngle(transform());
  d.gravityScale = gravityScale;
  d.enabled = simulated;
  body_ = B().CreateBody(d);
  appliedType_ = bodyType;
  appliedGravityScale_ = gravityScale;
  appliedSimulated_ = simulated;
  appliedMass_ = mass;
  appliedInertia_ = inertia;
  writtenPosition_ = d.position;
  writtenAngle_ = d.angleDeg;
  shapesDirty_ = true;
  RebuildBodyShapes(*this, body_);  // mass is right for impulses given before the first step
  S().bodies.push_back(RefTo(this));
  DirtyCollidersOf(object());
}

void Rigidbody2D::OnDisable() {
  if (body_ < 0) return;
  B().DestroyBody(body_);
  body_ = -1;
  hasPendingForce_ = false;
  Drop(S().bodies, this);
  DirtyCollidersOf(object());
}

void Rigidbody2D::OnDestroy() { OnDisable(); }

glm::vec2 Rigidbody2D::velocity() const { return body_ >= 0 ? B().GetState(body_).velocity : glm::vec2(0.f); }
float Rigidbody2D::angularVelocity() const { return body_ >= 0 ? B().GetState(body_).angularVelocityDeg : 0.f; }

void Rigidbody2D::SetVelocity(glm::vec2 v) {
  if (body_ >= 0) B().SetVelocity(body_, v, angularVelocity());
}

void Rigidbody2D::SetAngularVelocity(float w) {
  if (body_ >= 0) B().SetVelocity(body_, velocity(), w);
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode mode) {
  AddForceAtPosition(force, Pos2(transform()), mode);
}

void Rigidbody2D::AddForceAtPosition(glm::vec2 force, glm::vec2 worldPoint, ForceMode mode) {
  if (body_ < 0) {
    Log::Error("Rigidbody2D: a force on a body that is not active is lost");
    return;
  }
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(worldPoint.x) ||
      !std::isfinite(worldPoint.y)) {
    Log::Error("Rigidbody2D: a force that is not finite is refused");
    return;
  }
  // The body may lag its object (moved by code since the last step): act on where it shows.
  if (Pos2(transform()) != writtenPosition_ || WorldAngle(transform()) != writtenAngle_) {
    writtenPosition_ = Pos2(transform());
    writtenAngle_ = WorldAngle(transform());
    B().SetTransform(body_, writtenPosition_, writtenAngle_);
  }
  // A mass or inertia set since the body was made acts on this force too, not only from the next step.
  if (mass != appliedMass_ || inertia != appliedInertia_) {
    appliedMass_ = mass;
    appliedInertia_ = inertia;
    RebuildBodyShapes(*this, body_);
    shapesDirty_ = false;
  }
  if (mode == ForceMode::Impulse) {
    B().ApplyImpulse(body_, force, worldPoint);
  } else {
    // Forces last one step; several in one frame add up about their own points.
    B().ApplyForce(body_, force, worldPoint);
  }
}

Rigidbody2D* Rigidbody2D::Of(Object& o) {
  if (auto* rb = o.GetComponent<Rigidbody2D>()) return rb;
  return o.AddComponent<Rigidbody2D>();
}

// ---- Colliders ----

void Collider2D::MarkDirty() { dirty_ = true; }

void Collider2D::OnEnable() {
  dirty_ = true;
  EnsureInstalled();
  S().colliders.push_back(RefTo(this));
}

void Collider2D::OnDisable() {
  Drop(S().colliders, this);
  ForgetShapesOf(this);
  if (staticBody_ >= 0) {
    B().DestroyBody(staticBody_);
    staticBody_ = -1;
  }
  if (Rigidbody2D* rb = HostBody(*this)) rb->shapesDirty_ = true;
}

void Collider2D::OnDestroy() { OnDisable(); }

physics::ShapeDesc BoxCollider2D::Shape() const {
  physics::ShapeDesc d;
  d.kind = physics::ShapeDesc::Kind::Box;
  d.offset = offset;
  d.size = size;
  return d;
}

physics::ShapeDesc CircleCollider2D::Shape() const {
  physics::ShapeDesc d;
  d.kind = physics::ShapeDesc::Kind::Circle;
  d.offset = offset;
  d.radius = radius;
  return d;
}

// ---- The world ----

void Physics2D::Install() {
  State& s = S();
  ClearAll();
  s.installed = true;
  auto guard = std::make_shared<HandlerGuard>(++s.installGen);
  World::Get().SetPhaseHandler(Phase::Physics, [guard] { StepFrame(Time::deltaTime()); });
}

void Physics2D::SetGravity(glm::vec2 g) {
  S().gravity = g;
  B().SetGravity(g);
}
glm::vec2 Physics2D::gravity() { return S().gravity; }

void Physics2D::SetFixedTimeStep(float seconds) {
  if (!(seconds > 0.f) || !std::isfinite(seconds)) {
    Log::Error("Physics2D: the fixed step must be above 0 seconds; it stays " + std::to_string(S().fixedStep));
    return;
  }
  S().fixedStep = seconds;
}
float Physics2D::fixedTimeStep() { return S().fixedStep; }

int Physics2D::BodyCount() { return S().installed ? S().backend->BodyCount() : 0; }

void Physics2D::StepFrame(float dt) {
  State& s = S();
  if (s.bodies.empty() && s.colliders.empty()) {
    s.accumulator = 0;
    return;
  }
  Pacing::Animating();  // bodies fall and collide
  if (!(dt > 0.f)) return;
  s.accumulator += dt;
  int steps = 0;
  // A hair's tolerance: frame deltas summed in float land just short of whole steps.
  while (s.accumulator >= s.fixedStep - 1e-6 && steps < kMaxStepsPerFrame) {
    StepOnce();
    s.accumulator -= s.fixedStep;
    ++steps;
  }
  if (s.accumulator >= s.fixedStep) s.accumulator = 0;  // the world falls behind rather than catching up
  if (s.accumulator < 0) s.accumulator = 0;
}

void Physics2D::StepOnce() {
  State& s = S();
  physics::Backend& b = B();
  std::erase_if(s.bodies, [](const Ref<Rigidbody2D>& r) { return !r; });
  std::erase_if(s.colliders, [](const Ref<Collider2D>& r) { return !r; });

  // Colliders: on their object's body, or on a static body of their own.
  for (auto& ref : s.colliders) {
    Collider2D* c = ref.get();
    if (Rigidbody2D* rb = HostBody(*c)) {
      if (c->staticBody_ >= 0) {
        b.DestroyBody(c->staticBody_);
        c->staticBody_ = -1;
      }
      if (c->dirty_) rb->shapesDirty_ = true;
      c->dirty_ = false;
      continue;
    }
    if (c->staticBody_ < 0) {
      physics::BodyDesc d;
      d.type = physics::BodyType::Static;
      d.position = c->writtenPosition_ = Pos2(c->transform());
      d.angleDeg = c->writtenAngle_ = WorldAngle(c->transform());
      c->staticBody_ = b.CreateBody(d);
      c->dirty_ = true;
    } else if (Pos2(c->transform()) != c->writtenPosition_ || WorldAngle(c->transform()) != c->writtenAngle_) {
      c->writtenPosition_ = Pos2(c->transform());
      c->writtenAngle_ = WorldAngle(c->transform());
      b.SetTransform(c->staticBody_, c->writtenPosition_, c->writtenAngle_);
    }
    if (c->dirty_) {
      ForgetShapesOf(c);
      b.ClearShapes(c->staticBody_);
      b.AddShape(c->staticBody_, Scaled(*c, NewShapeId(c)));
      c->dirty_ = false;
    }
  }

  // Bodies: settings changed since the last step, objects moved by code.
  for (auto& ref : s.bodies) {
    Rigidbody2D* rb = ref.get();
    const BodyId id = rb->body_;
    if (rb->bodyType != rb->appliedType_) {
      b.SetType(id, rb->bodyType);
      rb->appliedType_ = rb->bodyType;
      rb->shapesDirty_ = true;  // mass applies to dynamic bodies only
    }
    if (rb->gravityScale != rb->appliedGravityScale_) {
      b.SetGravityScale(id, rb->gravityScale);
      rb->appliedGravityScale_ = rb->gravityScale;
    }
    if (rb->simulated != rb->appliedSimulated_) {
      b.SetEnabled(id, rb->simulated);
      rb->appliedSimulated_ = rb->simulated;
    }
    if (rb->mass != rb->appliedMass_ || rb->inertia != rb->appliedInertia_) {
      rb->appliedMass_ = rb->mass;
      rb->appliedInertia_ = rb->inertia;
      rb->shapesDirty_ = true;
    }
    if (rb->shapesDirty_) {
      RebuildBodyShapes(*rb, id);
      rb->shapesDirty_ = false;
    }
    const Transform& t = rb->transform();
    if (Pos2(t) != rb->writtenPosition_ || WorldAngle(t) != rb->writtenAngle_) {
      rb->writtenPosition_ = Pos2(t);
      rb->writtenAngle_ = WorldAngle(t);
      b.SetTransform(id, rb->writtenPosition_, rb->writtenAngle_);
    }
  }

  s.began.clear();
  b.Step(s.fixedStep, s.began);

  // Write-back: dynamic bodies move their objects.
  for (auto& ref : s.bodies) {
    Rigidbody2D* rb = ref.get();
    if (!rb || rb->bodyType != physics::BodyType::Dynamic || !rb->simulated) continue;
    const physics::BodyState st = b.GetState(rb->body_);
    Transform& t = rb->transform();
    t.SetPosition({st.position.x, st.position.y, t.position().z});
    const Transform* parent = t.parent();
    t.SetLocalRotationZ(st.angleDeg - (parent ? parent->worldRotationZ() : 0.f));
    // Read back what the transform holds, so rounding is not taken for a move by code.
    rb->writtenPosition_ = Pos2(t);
    rb->writtenAngle_ = WorldAngle(t);
  }

  // Begin-contact notices, on both objects, after every object is in place.
  auto events = std::move(s.began);
  s.began.clear();
  std::vector<ContactHandler2D*> handlers;
  for (const auto& e : events) {
    auto a = s.shapes.find(e.shapeA), bb = s.shapes.find(e.shapeB);
    if (a == s.shapes.end() || bb == s.shapes.end()) continue;
    const Ref<Collider2D> ca = a->second, cb = bb->second;
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = (side == 0 ? ca : cb).get();
      Collider2D* other = (side == 0 ? cb : ca).get();
      if (!self || !other) continue;
      Object* o = self->object();
      if (!o->activeInHierarchy()) continue;
      Contact2D contact;
      contact.other = other->object()->ref();
      contact.otherCollider = other->RefTo(other);
      contact.collider = self->RefTo(self);
      contact.point = e.point;
      contact.normal = side == 0 ? e.normal : -e.normal;
      contact.sensor = e.sensor;
      handlers.clear();
      std::vector<Ref<Component>> refs;
      for (auto& comp : o->components())
        if (dynamic_cast<ContactHandler2D*>(comp.get()) && comp->enabled()) refs.push_back(comp->ref());
      // A handler may destroy or disable the others: each is checked before its call.
      for (auto& r : refs)
        if (Component* comp = r.get(); comp && comp->isActiveAndEnabled())
          dynamic_cast<ContactHandler2D*>(comp)->OnBeginContact2D(contact);
    }
  }
}

}  // namespace eng
