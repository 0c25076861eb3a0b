// 2D physics through the frame loop: fixed steps, write-back, code moves, contacts on both
// objects, determinism for a seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/time.h"

namespace {

using eng::Object;
using eng::Rigidbody2D;

constexpr double kFrame = 1.0 / 60.0;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::Physics2D::Install();
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Time::SetTimeScale(1.f);
    eng::Log::SetSink(nullptr);
  }
  static void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(dt);
  }
  std::vector<std::string> errors;
};

// Records the notices its object receives.
struct Recorder : eng::Component, eng::ContactHandler2D {
  std::vector<eng::Contact2D> hits;
  void OnBeginContact2D(const eng::Contact2D& c) override { hits.push_back(c); }
};

// The collapse of a board: every cell a body, gravity scale 50, impulse (0, r) at a point.
std::vector<glm::vec3> Collapse(uint64_t seed, int frames) {
  eng::World::Reset();
  eng::Physics2D::Install();
  eng::Random::Seed(seed);
  std::vector<Object*> cells;
  for (int i = 0; i < 196; ++i) {
    Object* o = Object::Create("cell");
    o->transform().SetPosition({(i % 14) * 77.f - 500.f, (i / 14) * 77.f - 500.f, 0.f});
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->gravityScale = 50.f;
    const float r = eng::Random::Range(80.f, 160.f);
    const glm::vec2 at = glm::vec2(o->transform().position()) + glm::vec2(eng::Random::Range(-30.f, 30.f), 0.f);
    rb->AddForceAtPosition({0.f, r}, at, Rigidbody2D::ForceMode::Impulse);
    cells.push_back(o);
  }
  for (int i = 0; i < frames; ++i) eng::World::Get().Step(kFrame);
  std::vector<glm::vec3> out;
  for (Object* o : cells)
    out.push_back({o->transform().position().x, o->transform().position().y, o->transform().localEulerAngles.z});
  return out;
}

TEST_F(PhysicsTest, TheCollapseIsTheSameForTheSameSeed) {
  const auto a = Collapse(7, 40), b = Collapse(7, 40), c = Collapse(8, 40);
  ASSERT_EQ(a.size(), 196u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The cells fell, turned, and not all alike.
  int turned = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_LT(a[i].y, -500.f - 1000.f) << i;
    if (std::abs(a[i].z) > 1.f) ++turned;
  }
  EXPECT_GT(turned, 150);
  EXPECT_NE(a[0].z, a[1].z);
}

// A body given its mass and inertia just before a kick takes the kick with them (a light cell
// thrown off an off-centre point flies fast and spins at the rate its inertia gives).
TEST_F(PhysicsTest, AnImpulseRightAfterSettingTheMassUsesThatMass) {
  Object* o = Object::Create("o");
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0.f;
  rb->mass = 0.01f;
  rb->inertia = 4000.f;
  rb->AddForceAtPosition({0.f, 100.f}, {-200.f, 0.f}, Rigidbody2D::ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().y, 100.f / 0.01f, 1.f);
  // Pushed up 200 units left of its centre: 200 x 100 / 4000 = 5 rad/s, clockwise.
  EXPECT_NEAR(rb->angularVelocity(), -5.f * 180.f / 3.14159265f, 0.1f);
  Frames(1);
  EXPECT_NEAR(o->transform().position().y, 10000.f / 60.f, 1.f);
}

TEST_F(PhysicsTest, FixedStepsFollowGameTimeNotFrames) {
  auto fall = [](double dt, int frames) {
    eng::World::Reset();
    eng::Physics2D::Install();
    Object* o = Object::Create("ball");
    o->AddComponent<Rigidbody2D>();
    for (int i = 0; i < frames; ++i) eng::World::Get().Step(dt);
    return o->transform().position().y;
  };
  // Sixty 1/60 steps either way: the same path.
  EXPECT_FLOAT_EQ(fall(1.0 / 60, 60), fall(1.0 / 30, 30));
  EXPECT_FLOAT_EQ(fall(1.0 / 60, 60), fall(1.0 / 120, 120));
  // About half of g t^2 after one second (semi-implicit Euler lands a little past it).
  EXPECT_NEAR(fall(1.0 / 60, 60), -0.5f * 981.f, 15.f);

  eng::World::Reset();
  eng::Physics2D::Install();
  Object* o = Object::Create("ball");
  o->AddComponent<Rigidbody2D>();
  eng::Time::SetTimeScale(0.f);
  Frames(30);
  EXPECT_EQ(o->transform().position().y, 0.f);
  eng::Time::SetTimeScale(1.f);
  // A very long frame runs at most kMaxStepsPerFrame steps.
  Frames(1, 10.0);
  const float afterLong = o->transform().position().y;
  eng::World::Reset();
  eng::Physics2D::Install();
  Object* p = Object::Create("ball");
  p->AddComponent<Rigidbody2D>();
  Frames(eng::Physics2D::kMaxStepsPerFrame);
  EXPECT_FLOAT_EQ(afterLong, p->transform().position().y);
}

TEST_F(PhysicsTest, AnImpulseGivenInUpdateMovesTheObjectInTheSameFrame) {
  struct Kicker : eng::Component {
    float seenInLate = 0.f;
    void Update() override {
      if (auto* rb = object()->GetComponent<Rigidbody2D>(); rb && eng::Time::frameCount() == 2)
        rb->AddForce({600.f, 0.f}, Rigidbody2D::ForceMode::Impulse);
    }
    void LateUpdate() override { seenInLate = transform().position().x; }
  };
  Object* o = Object::Create("o");
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0.f;
  auto* k = o->AddComponent<Kicker>();
  Frames(1);
  EXPECT_EQ(k->seenInLate, 0.f);
  Frames(1);
  EXPECT_NEAR(k->seenInLate, 10.f, 1e-3f);  // 600 units/s for one 1/60 s step
}

TEST_F(PhysicsTest, RotationIsWrittenUnderARotatedParent) {
  Object* parent = Object::Create("parent");
  parent->transform().SetLocalRotationZ(30.f);
  Object* o = Object::Create("o", parent);
  o->transform().SetPosition({100.f, 0.f, 0.f});
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0.f;
  rb->SetAngularVelocity(90.f);
  Frames(60);
  EXPECT_NEAR(o->transform().worldRotationZ(), 30.f + 90.f, 0.5f);
  EXPECT_NEAR(o->transform().localEulerAngles.z, 90.f, 0.5f);
  EXPECT_NEAR(o->transform().position().x, 100.f, 1e-2f);
}

TEST_F(PhysicsTest, BeginContactReachesBothObjectsOnce) {
  Object* ground = Object::Create("ground");
  ground->transform().SetPosition({0.f, -200.f, 0.f});
  ground->AddComponent<eng::BoxCollider2D>()->size = {1000.f, 50.f};
  auto* groundRec = ground->AddComponent<Recorder>();

  Object* ball = Object::Create("ball");
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<eng::CircleCollider2D>()->radius = 25.f;
  auto* ballRec = ball->AddComponent<Recorder>();
  Frames(120);
  ASSERT_EQ(ballRec->hits.size(), 1u);
  ASSERT_EQ(groundRec->hits.size(), 1u);
  EXPECT_EQ(ballRec->hits[0].other.get(), ground);
  EXPECT_EQ(groundRec->hits[0].other.get(), ball);
  EXPECT_NEAR(ballRec->hits[0].normal.y, -1.f, 1e-3f);  // from the ball towards the ground
  EXPECT_NEAR(groundRec->hits[0].normal.y, 1.f, 1e-3f);
  EXPECT_NEAR(ballRec->hits[0].point.y, -175.f, 2.f);
  EXPECT_FALSE(ballRec->hits[0].sensor);
  // It came to rest on the ground.
  EXPECT_NEAR(ball->transform().position().y, -150.f, 2.f);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 2);
}

TEST_F(PhysicsTest, AnObjectMovedByCodeCarriesItsBodyAndTriggersSeeIt) {
  // A kinematic paddle slid by code into a resting dynamic block.
  Object* block = Object::Create("block");
  auto* brb = block->AddComponent<Rigidbody2D>();
  brb->gravityScale = 0.f;
  block->AddComponent<eng::BoxCollider2D>();
  auto* blockRec = block->AddComponent<Recorder>();

  Object* paddle = Object::Create("paddle");
  paddle->transform().SetPosition({-400.f, 0.f, 0.f});
  paddle->AddComponent<Rigidbody2D>()->bodyType = Rigidbody2D::BodyType::Kinematic;
  auto* trigger = paddle->AddComponent<eng::BoxCollider2D>();
  trigger->isTrigger = true;
  auto* paddleRec = paddle->AddComponent<Recorder>();
  Frames(10);
  EXPECT_TRUE(blockRec->hits.empty());
  for (int i = 0; i < 20 && paddleRec->hits.empty(); ++i) {
    paddle->transform().SetPosition(paddle->transform().position() + glm::vec3(20.f, 0.f, 0.f));
    Frames(1);
  }
  ASSERT_EQ(paddleRec->hits.size(), 1u);
  ASSERT_EQ(blockRec->hits.size(), 1u);
  EXPECT_TRUE(paddleRec->hits[0].sensor);
  EXPECT_EQ(paddleRec->hits[0].other.get(), block);
  // The trigger does not push; the kinematic body is not moved by the world.
  EXPECT_NEAR(block->transform().position().x, 0.f, 1e-3f);
}

TEST_F(PhysicsTest, BodiesGoWithTheirObjectsAndBadForcesAreRefused) {
  Object* a = Object::Create("a");
  auto* rb = a->AddComponent<Rigidbody2D>();
  Object* b = Object::Create("b");
  b->AddComponent<eng::BoxCollider2D>();
  Frames(1);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 2);
  rb->AddForce({NAN, 0.f}, Rigidbody2D::ForceMode::Impulse);
  EXPECT_EQ(errors.size(), 1u);
  a->SetActive(false);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 1);
  a->SetActive(true);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 2);
  eng::Destroy(a);
  eng::Destroy(b);
  Frames(2);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 0);
  // A destroyed-this-frame object's handler is never called (no dangling notices).
  Frames(5);
}

TEST_F(PhysicsTest, ARigidbodyAddedLaterTakesTheStaticCollidersShape) {
  Object* o = Object::Create("o");
  o->AddComponent<eng::BoxCollider2D>()->size = {50.f, 50.f};
  Frames(1);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 1);
  o->AddComponent<Rigidbody2D>();
  Frames(1);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 1);  // the static body went
  Frames(59);
  EXPECT_LT(o->transform().position().y, -400.f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, AnObjectNeverGetsASecondBody) {
  Object* o = Object::Create("o");
  Rigidbody2D* first = Rigidbody2D::Of(*o);
  EXPECT_EQ(Rigidbody2D::Of(*o), first);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 1);
  auto* second = o->AddComponent<Rigidbody2D>();
  EXPECT_EQ(eng::Physics2D::BodyCount(), 1);
  ASSERT_EQ(errors.size(), 1u);
  second->AddForce({0.f, 1000.f}, Rigidbody2D::ForceMode::Impulse);  // inert: refused, logged
  first->gravityScale = 0.f;
  Frames(10);
  EXPECT_NEAR(o->transform().position().y, 0.f, 1e-3f);
  // Both go with the object, the inert one without touching the backend.
  eng::DestroyImmediate(o);
  EXPECT_EQ(eng::Physics2D::BodyCount(), 0);
}

}  // namespace
