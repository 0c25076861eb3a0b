// Particle system: bursts, lifetimes, stop actions, world vs local simulation, caps and repeatability.
#include "ui_test_util.h"

namespace ui_test {
namespace {

// Runs particle systems for a fixed number of frames and checks live counts, emitter lifetime and
// the mesh that reaches the draw list. MakeBurst builds a one-shot emitter under the canvas, and
// each test changes its settings before the first Step, which starts emission without a play call.
// A frame lasts 1/60 s, so the frame counts translate directly into particle ages.
class ParticleTest : public UiTest {
 protected:
  ParticleSystem* MakeBurst(int count, float lifetime) {
    emitter = CreateUIObject("Burst", canvas);
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, count}};
    ps->startLifetime = lifetime;
    ps->startSpeed = {100.f, 200.f};
    ps->shape = ParticleSystem::Shape::Circle;
    ps->radius = 10.f;
    return ps;
  }
  Object* emitter = nullptr;
};

TEST_F(ParticleTest, BurstEmitsItsCountAndParticlesExpire) {
  auto* ps = MakeBurst(12, 0.5f);
  Step();
  EXPECT_EQ(ps->particleCount(), 12);
  ASSERT_EQ(UI::LastDrawList().items.size(), 1u);
  const DrawMesh& mesh = std::get<DrawMesh>(UI::LastDrawList().items[0].what);
  EXPECT_EQ(mesh.texture, "Sprites/particle_glow");
  EXPECT_EQ(mesh.vertices.size(), 12u * 4u);
  // The 0.5 s lifetime is 30 frames. After these 20 the particles are alive although the 0.2 s
  // duration has passed; 20 more take them beyond it.
  Step(20);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->isPlaying());  // a one-shot plays until its last particle is gone
  Step(20);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
  EXPECT_TRUE(UI::LastDrawList().items.empty());
}

TEST_F(ParticleTest, RepeatedBurstsAndRateRespectCap) {
  auto* ps = MakeBurst(5, 10.f);
  ps->duration = 1.f;
  ps->bursts = {{0.f, 5, 3, 0.1f}};  // 0, 0.1, 0.2 s
  ps->rateOverTime = 60.f;           // one a frame
  ps->maxParticles = 100;
  Step(6);  // 0.1 s: two bursts so far
  EXPECT_EQ(ps->particleCount(), 10 + 6);
  Step(60);
  // All three bursts give 15. The rate gives 60, not 66, because emission ends with the 1 s
  // duration; the 10 s lifetime keeps any from expiring.
  EXPECT_EQ(ps->particleCount(), 15 + 60);
  ps->maxParticles = 20;
  ps->Clear();
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleTest, StopActionDestroyWaitsForLastParticle) {
  auto* ps = MakeBurst(3, 0.2f);
  // Looping keeps the system from ending by itself, so Stop is what leads to the destruction.
  // Particles live 12 frames: all 3 remain after 6, and after 16 they are gone and the emitter
  // with them, which empties ref.
  ps->looping = true;
  ps->stopAction = ParticleSystem::StopAction::Destroy;
  auto ref = emitter->ref();
  Step(3);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isAlive());
  Step(3);
  EXPECT_EQ(ps->particleCount(), 3);  // no new ones, old ones finish
  EXPECT_TRUE(ref);
  Step(10);
  EXPECT_FALSE(ref);
}

TEST_F(ParticleTest, WorldParticlesStayBehindLocalOnesFollow) {
  auto* ps = MakeBurst(1, 5.f);
  ps->startSpeed = 0.f;
  ps->radius = 0.f;
  ps->simulationSpace = ParticleSystem::Space::World;
  Object* localEmitter = CreateUIObject("Local", canvas);
  auto* local = localEmitter->AddComponent<ParticleSystem>();
  local->looping = false;
  local->rateOverTime = 0.f;
  local->bursts = {{0.f, 1}};
  local->startSpeed = 0.f;
  local->startLifetime = 5.f;
  Step();
  emitter->transform().SetAnchoredPosition({300, 0});
  localEmitter->transform().SetAnchoredPosition({300, 0});
  Step();
  // Vertices 0 and 2 are opposite corners of the particle's quad, so their mean is its centre.
  // Item 0 belongs to the emitter created first, the world-space one.
  auto centreOf = [](size_t item) {
    const auto& m = std::get<DrawMesh>(UI::LastDrawList().items.at(item).what);
    return (m.vertices[0].pos + m.vertices[2].pos) * 0.5f;
  };
  EXPECT_NEAR(centreOf(0).x, 0.f, 1e-3f);    // world: left where it was born
  EXPECT_NEAR(centreOf(1).x, 300.f, 1e-3f);  // local: carried along
}

TEST_F(ParticleTest, GravityFadeAndSizeOverLifetime) {
  auto* ps = MakeBurst(1, 1.f);
  ps->startSpeed = 0.f;
  ps->radius = 0.f;
  ps->startSize = 40.f;
  ps->gravityModifier = 1.f;
  ps->FadeOutOverLifetime();
  ps->sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.f}};
  Step(31);  // the burst frame, then 30 more: half the life
  const auto& p = ps->particles().at(0);
  // The first frame creates the particle at age 0, so 31 frames give 30 / 60 = 0.5. Alpha is then
  // half, and the width is 40 * 0.5 = 20.
  EXPECT_NEAR(p.age, 0.5f, 1e-4f);
  EXPECT_LT(p.position.y, -100.f);  // fell
  const auto& m = std::get<DrawMesh>(UI::LastDrawList().items.at(0).what);
  EXPECT_NEAR(m.vertices[0].color.a, 0.5f, 1e-3f);
  EXPECT_NEAR(m.vertices[2].pos.x - m.vertices[0].pos.x, 20.f, 1e-3f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  // Each run rebuilds the world and reseeds, so both draw the same random numbers. The canvas
  // member is replaced because MakeBurst parents the emitter to it.
  auto run = [this] {
    World::Reset();
    UI::Install();
    Random::Seed(99);
    canvas = CreateCanvas("Canvas");
    auto* ps = MakeBurst(8, 1.f);
    ps->shape = ParticleSystem::Shape::Cone;
    Step(5);
    std::vector<glm::vec2> at;
    for (auto& p : ps->particles()) at.push_back(p.position);
    return at;
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 8u);
  // Guards against a false pass in which all particles share one position.
  EXPECT_NE(a[0], a[1]);
}

}  // namespace
}  // namespace ui_test
