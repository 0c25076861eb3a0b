// Object tree, component lifecycle, checked references and scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "engine/engine.h"
#include "engine/ports/memory.h"
#include "engine/scene.h"

using namespace eng;

namespace {

// Steps a global world one 1/60 s frame at a time and compares what objects and components did
// with exact expected values. Lifecycle tests attach a component that appends tagged lines to a
// vector held by the fixture, so hook order and frame timing read as a list of strings. Destroys
// and queued scene loads take effect inside a step, so those tests make the request, check that
// nothing has changed yet, then step and look again. The world is shared between tests, which is
// why it is reset around each one.
struct Counter : Component {
  std::vector<std::string>* log;
  std::string tag;
  Counter(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void Awake() override { log->push_back(tag + ":awake"); }
  void OnEnable() override { log->push_back(tag + ":enable"); }
  void Start() override { log->push_back(tag + ":start"); }
  void Update() override { log->push_back(tag + ":update"); }
  void OnDisable() override { log->push_back(tag + ":disable"); }
  void OnDestroy() override { log->push_back(tag + ":destroy"); }
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
  void Step() { World::Get().Step(1.0 / 60); }
  std::vector<std::string> log;  // outlives the world torn down in TearDown
};

TEST_F(ObjectTest, LifecycleHooksRunInOrder) {
  Object* o = Object::Create("a");
  o->AddComponent<Counter>(&log, "a");
  // Awake and OnEnable run inside AddComponent, while Start waits for the first step and runs
  // there just before the first Update.
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
  Step();
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:update"}));
  log.clear();
  o->SetActive(false);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:disable"}));
  log.clear();
  Destroy(o);
  EXPECT_TRUE(log.empty()) << "destroy waits for the end of the frame";
  Step();
  // No second disable is logged, because the deactivation above already ran OnDisable.
  EXPECT_EQ(log, (std::vector<std::string>{"a:destroy"}));
}

TEST_F(ObjectTest, InactiveObjectAwakesOnFirstActivation) {
  Object* parent = Object::Create("p");
  parent->SetActive(false);
  // The child's own active flag is never touched; the inactive parent alone holds back Awake and
  // OnEnable, and activating it runs both without a step.
  Object* child = Object::Create("c", parent);
  child->AddComponent<Counter>(&log, "c");
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable"}));
}

// The frame loop skips components that are not active and enabled by a flag it keeps beside
// its registry; every way of changing that (enable, activate, re-parent, destroy and the
// registry compaction after it) must reach the flag.
TEST_F(ObjectTest, UpdatesReachExactlyTheActiveAndEnabledComponents) {
  Object* early = Object::Create("early");  // destroyed below, so the registry compacts
  early->AddComponent<Counter>(&log, "e");
  Object* a = Object::Create("a");
  a->AddComponent<Counter>(&log, "a");
  Object* b = Object::Create("b", a);
  auto* bc = b->AddComponent<Counter>(&log, "b");
  Object* c = Object::Create("c");
  // Deactivated before its component is added, so Awake is still pending when the table activates
  // it.
  c->SetActive(false);
  c->AddComponent<Counter>(&log, "c");
  Object* closed = Object::Create("closed");
  closed->SetActive(false);
  // Runs one frame and returns the tags that updated, in order: "a:update" has 8 characters, so
  // cutting the 7 of ":update" leaves "a". Clearing first drops the hook lines logged by the
  // change itself, and the size test keeps the subtraction from wrapping on short lines.
  auto updates = [&] {
    log.clear();
    Step();
    std::string out;
    for (const std::string& line : log)
      if (line.size() > 7 && line.compare(line.size() - 7, 7, ":update") == 0) out += line.substr(0, line.size() - 7);
    return out;
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
    std::string expected;
  };
  // The rows build on each other and cannot be reordered: b is enabled while a is inactive, so it
  // shows up only when the next row activates a. The destroyed object still updates in its own
  // row, and the no-op row after it sees it gone.
  const Case cases[] = {
      {"start", [] {}, "eab"},
      {"disable b", [&] { bc->SetEnabled(false); }, "ea"},
      {"deactivate a", [&] { a->SetActive(false); }, "e"},
      {"enable b under an inactive parent", [&] { bc->SetEnabled(true); }, "e"},
      {"activate a", [&] { a->SetActive(true); }, "eab"},
      {"activate c", [&] { c->SetActive(true); }, "eabc"},
      {"destroy early (at the end of the frame)", [&] { Destroy(early); }, "eabc"},
      {"after compaction", [] {}, "abc"},
      {"move c under an inactive parent", [&] { c->SetParent(closed); }, "ab"},
      {"disable b after compaction", [&] { bc->SetEnabled(false); }, "a"},
      {"open the parent of c", [&] { closed->SetActive(true); }, "ac"},
      {"a component added to an active object", [&] { a->AddComponent<Counter>(&log, "n"); }, "acn"},
  };
  for (const Case& k : cases) {
    k.apply();
    EXPECT_EQ(updates(), k.expected) << k.change;
  }
}

TEST_F(ObjectTest, RefsReadEmptyAfterDestroyOfObjectOrAncestor) {
  Object* root = Object::Create("root");
  Object* child = Object::Create("child", root);
  auto* c = child->AddComponent<Counter>(&log, "c");
  // Both refs point below root, so they empty only if the destroy reaches descendants and their
  // components.
  Ref<Object> childRef = child->ref();
  Ref<Counter> compRef = c->RefTo(c);
  Destroy(root);
  EXPECT_TRUE(childRef) << "still there until the frame ends";
  Step();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(compRef.get(), nullptr);
  EXPECT_TRUE(World::Get().roots().empty());
}

TEST_F(ObjectTest, ReparentKeepsWorldPlacement) {
  Object* a = Object::Create("a");
  a->transform().SetLocalPosition({100, 50, 0});
  a->transform().localScale = {2, 2, 1};
  Object* b = Object::Create("b");
  b->transform().SetLocalPosition({10, 10, 0});
  // Keeping the world placement means solving for the local one: (10 - 100) / 2 = -45, and scale 1
  // / 2 = 0.5.
  b->SetParent(a, true);
  glm::vec3 world = b->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.y, 10, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().x, -45, 1e-4);
  EXPECT_NEAR(b->transform().localScale.x, 0.5, 1e-6);
  Object* c = Object::Create("c");
  c->transform().SetLocalPosition({10, 10, 0});
  // Here the local values stay and are read in the parent's space: 100 + 2 x 10 = 120.
  c->SetParent(a, false);
  EXPECT_NEAR(c->transform().position().x, 120, 1e-4);
}

TEST_F(ObjectTest, SiblingIndexMovesEitherWayAndClamps) {
  Object* parent = Object::Create("p");
  std::vector<Object*> kids;
  for (const char* name : {"a", "b", "c", "d"}) kids.push_back(Object::Create(name, parent));
  auto order = [&] {
    std::string s;
    for (size_t i = 0; i < parent->childCount(); ++i) s += parent->child(i)->name();
    return s;
  };
  // The index is the place counted once the object is taken out: moving a to 2 in "adbc" first
  // leaves "dbc", then gives "dbac". Values out of range end up last or first.
  kids[3]->SetSiblingIndex(1);
  EXPECT_EQ(order(), "adbc");
  kids[0]->SetSiblingIndex(2);
  EXPECT_EQ(order(), "dbac");
  kids[1]->SetSiblingIndex(99);
  EXPECT_EQ(order(), "dacb");
  kids[2]->SetSiblingIndex(-5);
  EXPECT_EQ(order(), "cdab");
}

TEST_F(ObjectTest, RectLayoutFollowsAnchorsAndParentSize) {
  Object* parent = Object::Create("p");
  parent->transform().isRect = true;
  parent->transform().sizeDelta = {400, 200};
  Object* child = Object::Create("c", parent);
  Transform& t = child->transform();
  t.isRect = true;
  t.anchorMin = {1, 1};
  t.anchorMax = {1, 1};
  t.pivot = {1, 1};
  t.sizeDelta = {50, 20};
  // Both anchors and the pivot sit on the parent's corner at (200, 100) from its centre, so the
  // offset gives 200 - 10 = 190 and 100 - 5 = 95.
  t.SetAnchoredPosition({-10, -5});
  EXPECT_NEAR(t.localPosition().x, 190, 1e-4);  // right edge 200, minus 10
  EXPECT_NEAR(t.localPosition().y, 95, 1e-4);
  parent->transform().sizeDelta = {600, 200};
  EXPECT_NEAR(t.localPosition().x, 290, 1e-4) << "a child follows its resized parent";

  Object* fill = Object::Create("f", parent);
  fill->transform().StretchToParent();
  // Offsets count from the parent's edges: the width is 600 - 10 - 30 = 560 and the height 200 -
  // 20 - 40 = 140. In x the edges lie at -290 and 270, which puts the middle at -10.
  fill->transform().SetOffsetMin({10, 20});
  fill->transform().SetOffsetMax({-30, -40});
  EXPECT_NEAR(fill->transform().size().x, 560, 1e-4);
  EXPECT_NEAR(fill->transform().size().y, 140, 1e-4);
  EXPECT_NEAR(fill->transform().localPosition().x, -10, 1e-4);
  EXPECT_NEAR(fill->transform().localPosition().y, -10, 1e-4);
}

TEST_F(ObjectTest, SceneLoadKeepsPersistentObjects) {
  int built = 0;
  SceneManager::Register("One", [&] {
    ++built;
    Object::Create("scene-object");
  });
  SceneManager::LoadSceneNow("One");
  Object* keeper = Object::Create("keeper");
  DontDestroyOnLoad(keeper);
  Object* kid = Object::Create("kid", keeper);
  // Held as a ref because the rebuilt scene creates another object of the same name, so a lookup
  // could not tell the old one from the new.
  Ref<Object> sceneObj = World::Get().FindObject("scene-object")->ref();
  SceneManager::LoadScene("One");
  EXPECT_TRUE(sceneObj) << "a load is applied at the start of the next frame";
  Step();
  EXPECT_EQ(built, 2);
  EXPECT_FALSE(sceneObj);
  EXPECT_NE(World::Get().FindObject("keeper"), nullptr);
  // The kid was created after its parent was marked and never marked itself, so persistence comes
  // down from the parent.
  EXPECT_TRUE(kid->persistent());
  EXPECT_NE(World::Get().FindObject("scene-object"), nullptr);
}

// Each load asks the allocator to give back what the last scene held, once that scene is gone
// and the new one is built.
TEST_F(ObjectTest, SceneLoadGivesFreedMemoryBackAfterTheLastSceneIsGone) {
  struct Counting : eng::Memory {
    std::vector<bool> lastSceneGone;
    // Samples the world at the moment of the call; a call made before the old scene is torn down
    // would record false.
    void GiveBackFreed() override { lastSceneGone.push_back(World::Get().FindObject("old") == nullptr); }
    uint64_t ResidentBytes() override { return 0; }
  };
  auto memory = std::make_shared<Counting>();
  // Install hands back the memory port it replaces, which is put back at the end so later tests do
  // not use this one.
  auto previous = eng::Memory::Install(memory);
  SceneManager::Register("Two", [] { Object::Create("new"); });
  Object::Create("old");
  SceneManager::LoadScene("Two");
  Step();
  // The second step has no load pending; the single expected entry shows the call is made per
  // load, not per frame.
  Step();
  EXPECT_EQ(memory->lastSceneGone, std::vector<bool>{true});
  EXPECT_NE(World::Get().FindObject("new"), nullptr);
  eng::Memory::Install(previous);
}

TEST_F(ObjectTest, UnknownSceneIsAnErrorNotACrash) {
  Object::Create("stays");
  // An unregistered name must leave the current scene standing instead of tearing it down first.
  SceneManager::LoadScene("Nowhere");
  Step();
  EXPECT_NE(World::Get().FindObject("stays"), nullptr);
}

}  // namespace

#include "engine/physics2d.h"

namespace {

TEST(Physics2D, GravityScaleAndImpulseAtAPoint) {
  World::Reset();
  Object* o = Object::Create("body");
  auto* body = o->AddComponent<Rigidbody2D>();
  body->gravityScale = 0.f;
  body->inertia = 1.f;
  // The lever arm is (1, 0) from the centre, so the torque is 1 x 10, positive and therefore
  // counter-clockwise.
  body->AddForceAtPosition({0, 10}, {1, 0}, Rigidbody2D::ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().y, 10.f, 1e-4);
  EXPECT_GT(body->angularVelocity(), 0.f) << "an impulse right of centre pushing up spins it counter-clockwise";
  for (int i = 0; i < 60; ++i) World::Get().Step(1.0 / 60);
  EXPECT_NEAR(o->transform().position().y, 10.f, 1e-3);
  body->gravityScale = 1.f;
  // Clears the upward speed left by the impulse, which would otherwise offset part of the fall
  // measured next.
  body->SetVelocity({0, 0});
  float y0 = o->transform().position().y;
  for (int i = 0; i < 60; ++i) World::Get().Step(1.0 / 60);
  EXPECT_LT(o->transform().position().y, y0 - 400.f);
  World::Reset();
}

}  // namespace
