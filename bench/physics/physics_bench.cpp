// One frame of a collapsing 14 x 14 board: 196 bodies (gravity scale 50, an impulse (0, r) at
// a point each), the fixed physics step plus the write-back of every transform.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/time.h"

namespace {

void Build(bool colliders) {
  eng::World::Reset();
  eng::Physics2D::Install();
  eng::Random::Seed(11);
  for (int i = 0; i < 196; ++i) {
    eng::Object* o = eng::Object::Create("cell");
    o->transform().SetPosition({(i % 14) * 77.f - 500.f, (i / 14) * 77.f - 500.f, 0.f});
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->gravityScale = 50.f;
    if (colliders) {
      // Triggers: they give the cell its shape's inertia without the cells pushing each other.
      auto* box = o->AddComponent<eng::BoxCollider2D>();
      box->size = {70.f, 70.f};
      box->isTrigger = true;
    }
    const glm::vec2 at = glm::vec2(o->transform().position()) + glm::vec2(eng::Random::Range(-30.f, 30.f), 0.f);
    rb->AddForceAtPosition({0.f, eng::Random::Range(80.f, 160.f)}, at, eng::Rigidbody2D::ForceMode::Impulse);
  }
}

// The physics phase alone, as the frame loop runs it once per 1/60 s frame.
void BM_CollapseStep(benchmark::State& state) {
  Build(state.range(0) != 0);
  int frames = 0;
  for (auto _ : state) {
    eng::Physics2D::StepFrame(1.f / 60.f);
    // Restart before the cells are far away, so every frame is an early-collapse frame.
    if (++frames == 120) {
      state.PauseTiming();
      Build(state.range(0) != 0);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel(state.range(0) ? "196 bodies with trigger boxes" : "196 bodies");
}
BENCHMARK(BM_CollapseStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the collapse running (nothing else in the world).
void BM_CollapseFrame(benchmark::State& state) {
  Build(false);
  int frames = 0;
  for (auto _ : state) {
    eng::World::Get().Step(1.0 / 60);
    if (++frames == 120) {
      state.PauseTiming();
      Build(false);
      frames = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CollapseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
