// The fixed order of one frame, as the engine header documents it.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene.h"

using namespace eng;

namespace {

// Hooks, phase handlers and routines append here, and the list outlives any one world. Tests that
// read it clear it after World::Reset(), so entries from an earlier world cannot leak into the
// expected order.
std::vector<std::string> g_log;

struct Probe : Component {
  bool destroyNext = false;
  void Start() override { g_log.push_back("start"); }
  void Update() override {
    g_log.push_back("update");
    // Destroy is deferred: the probe still gets its LateUpdate in this frame, and "destroy" is
    // logged only after "late".
    if (destroyNext) Destroy(object());
  }
  void LateUpdate() override { g_log.push_back("late"); }
  void OnDestroy() override { g_log.push_back("destroy"); }
};

// Routines are started through a component, so an empty one is enough to host them.
struct FrameHost : Component {};

// Starting the routine runs it up to the first wait, before any Step, so nothing is logged then.
// The first Step resumes it after the updates, and the second wait ends in that same frame, after
// rendering.
Routine Phases() {
  co_await NextFrame();
  g_log.push_back("routine");
  co_await EndOfFrame();
  g_log.push_back("end-of-frame");
}

TEST(FrameOrder, EveryStepInItsPlace) {
  World::Reset();
  g_log.clear();
  SceneManager::Register("S", [] { g_log.push_back("scene"); });
  auto& world = World::Get();
  world.SetPhaseHandler(Phase::Input, [] { g_log.push_back("input"); });
  world.SetPhaseHandler(Phase::Physics, [] { g_log.push_back("physics"); });
  world.SetPhaseHandler(Phase::Tweens, [] { g_log.push_back("tweens"); });
  world.SetPhaseHandler(Phase::Render, [] { g_log.push_back("render"); });
  Object* p = Object::Create("p");
  Object* h = Object::Create("h");
  // Both objects must survive the scene load queued below. It is applied at the start of Step,
  // before their hooks have had a chance to run.
  DontDestroyOnLoad(p);
  DontDestroyOnLoad(h);
  p->AddComponent<Probe>()->destroyNext = true;
  h->AddComponent<FrameHost>()->StartRoutine(Phases());
  SceneManager::LoadScene("S");
  world.Step(1.0 / 60);
  // One Step yields the whole list, so a phase that moves, repeats or drops out changes the
  // comparison.
  EXPECT_EQ(g_log, (std::vector<std::string>{"scene", "input", "start", "update", "routine", "physics", "tweens", "late",
                                             "destroy", "render", "end-of-frame"}));
  World::Reset();
}

TEST(FrameOrder, ComponentAddedDuringUpdateStartsNextFrame) {
  World::Reset();
  g_log.clear();
  // The done flag limits this to one Probe. Without it each frame would add another.
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      object()->AddComponent<Probe>();
    }
  };
  Object::Create("s")->AddComponent<Spawner>();
  World::Get().Step(1.0 / 60);
  // The new Probe misses the whole frame it was added in, LateUpdate included, not just Start and
  // Update.
  EXPECT_TRUE(g_log.empty());
  World::Get().Step(1.0 / 60);
  EXPECT_EQ(g_log, (std::vector<std::string>{"start", "update", "late"}));
  World::Reset();
}

// A routine that starts its successor at the end of the frame hands it the next frame's end.
struct ChainHost : Component {};

Routine ChainAtFrameEnd(Component* host, int* runs) {
  co_await EndOfFrame();
  ++*runs;
  // The successor reaches its own wait while the end of the frame is still being handled. If that
  // wait joined the batch in progress, the whole chain would run inside one Step; the limit of 100
  // makes such a failure end with a wrong count instead of looping forever.
  if (*runs < 100) host->StartRoutine(ChainAtFrameEnd(host, runs));
}

TEST(FrameOrder, EndOfFrameChainRunsOncePerFrame) {
  World::Reset();
  Object* o = Object::Create("chain");
  auto* host = o->AddComponent<ChainHost>();
  // The routines keep a pointer to this local, so the world is reset before the test returns.
  int runs = 0;
  host->StartRoutine(ChainAtFrameEnd(host, &runs));
  for (int frame = 1; frame <= 3; ++frame) {
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(runs, frame);
  }
  World::Reset();
}

}  // namespace
