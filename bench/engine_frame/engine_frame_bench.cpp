// Cost of one engine frame with 2,000 updating objects and 0 or 500 running tweens.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/tween/tw.h"

namespace {

constexpr int kObjects = 2000;

// A small, real Update: drift, so the call cannot be optimised away.
class Drifter : public eng::Component {
 public:
  float phase = 0.f;
  void Update() override {
    phase += 0.01f;
    if (phase > 1.f) phase -= 1.f;
  }
};

void BuildWorld(int tweens) {
  eng::World::Reset();
  eng::Tweens::Install();
  std::vector<eng::Object*> objects;
  objects.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    eng::Object* o = eng::Object::Create("o");
    o->AddComponent<Drifter>();
    objects.push_back(o);
  }
  // Endless yoyo loops so every tween runs in every measured frame; a mix of kinds,
  // spread over every fourth object.
  for (int i = 0; i < tweens; ++i) {
    eng::Object* o = objects[static_cast<size_t>(i * 4 % kObjects)];
    eng::Tween t;
    switch (i % 5) {
      case 0:
        t = eng::tw::MoveLocal(o, glm::vec3(10.f, 5.f, 0.f), 0.7f);
        break;
      case 1:
        t = eng::tw::Scale(o, 1.5f, 0.4f).SetEase(eng::Ease::OutBack);
        break;
      case 2:
        t = eng::tw::Rotate(o, 90.f, 0.9f).SetEase(eng::Ease::InOutSine);
        break;
      case 3:
        t = eng::tw::PunchScale(o, 0.3f, 0.5f);
        break;
      case 4:
        t = eng::tw::NewSequence().Append(eng::tw::MoveLocalY(o, 3.f, 0.3f)).AppendCallback([] {});
        break;
    }
    t.SetLoops(-1, eng::LoopType::Yoyo);
  }
  for (int i = 0; i < 10; ++i) eng::World::Get().Step(1.0 / 60.0);  // past every first Start()
}

void BM_EngineFrame(benchmark::State& state) {
  const int tweens = static_cast<int>(state.range(0));
  BuildWorld(tweens);
  for (auto _ : state) eng::World::Get().Step(1.0 / 60.0);
  if (eng::Tweens::ActiveCount() != tweens) state.SkipWithError("tweens stopped running");
  state.counters["objects"] = kObjects;
  state.counters["tweens"] = tweens;
  // Seconds per object per frame (shown with an SI prefix, e.g. 20n = 20 ns).
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  eng::World::Reset();
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
