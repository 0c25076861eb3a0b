// Singleton lookup: the four steps, duplicates and the quit handler.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "registry/prefab_pool.h"
#include "registry/vx_singleton.h"

// Singletons live in the global namespace: their template path is the bare type name.
class Plain : public VxSingleton<Plain> {};
// The field starts at 0, so the 42 read in the template test can only have been written by the
// registered build function; a bare object would leave it at 0.
class FromTemplate : public VxSingleton<FromTemplate> {
 public:
  int configured = 0;
};
class InScene : public VxSingleton<InScene> {};

namespace {

class Singletons : public ::testing::Test {
 protected:
  // The world and the template table are reached through static calls and outlive a test. Both are
  // emptied before and after each one, so that no instance or template from one test is found by
  // the lookup of the next.
  void SetUp() override {
    eng::World::Reset();
    eng::Resources::ClearTemplates();
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Resources::ClearTemplates();
  }
  // Looks at root objects only; one parented under another object is not counted. Each comparison
  // adds 0 or 1, so 0 means there is no such root and 2 or more would show a duplicate.
  static int ObjectsNamed(const std::string& name) {
    int n = 0;
    for (auto& r : eng::World::Get().roots()) n += r->name() == name;
    return n;
  }
};

// Nothing is registered at this type's path and no scene holds one, so the lookup has to build the
// object itself.
TEST_F(Singletons, BareObjectNamedAfterTheTypeAndBuiltOnce) {
  Plain* a = Plain::Instance();
  Plain* b = Plain::Instance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(ObjectsNamed("Plain"), 1);
  // The one component is the singleton: nothing else is attached to a bare object.
  EXPECT_EQ(a->object()->components().size(), 1u);
  EXPECT_TRUE(a->object()->persistent());
}

TEST_F(Singletons, TemplateAtItsPathIsUsed) {
  // The key is "VxSingleton/" followed by the bare type name. The build function passes on the
  // parent it is given, so the caller decides where the object goes.
  eng::Resources::RegisterTemplate("VxSingleton/FromTemplate", {"", [](eng::Object* parent) {
                                                                  auto* o =
                                                                      eng::Object::Create("FromTemplateObj", parent);
                                                                  o->AddComponent<FromTemplate>()->configured = 42;
                                                                  return o;
                                                                }});
  EXPECT_EQ(FromTemplate::Instance()->configured, 42);
  EXPECT_EQ(ObjectsNamed("FromTemplateObj"), 1);
}

TEST_F(Singletons, FoundInTheSceneBecomesTheInstance) {
  // The object sits in a scene as an ordinary one, under a name of its own. The lookup must adopt
  // it and turn it persistent, and must not build another.
  eng::SceneManager::Register("S", [] { eng::Object::Create("holder")->AddComponent<InScene>(); });
  eng::SceneManager::LoadSceneNow("S");
  InScene* found = InScene::Instance();
  EXPECT_EQ(found->object()->name(), "holder");
  EXPECT_TRUE(found->object()->persistent());
}

TEST_F(Singletons, DuplicateInALoadedSceneIsDestroyedAndTheFirstWins) {
  // Created before the scene is loaded, so this instance is already in place when the copy
  // appears.
  Plain* first = Plain::Instance();
  eng::SceneManager::Register("Dup", [] {
    auto* o = eng::Object::Create("copy");
    o->AddComponent<Plain>();
  });
  eng::SceneManager::LoadScene("Dup");
  eng::World::Get().Step(1.0 / 60);
  EXPECT_EQ(Plain::Instance(), first);
  EXPECT_EQ(ObjectsNamed("copy"), 0) << "the copy's object is gone by the end of its first frame";
}

TEST_F(Singletons, QuitClearsAndALaterLookupBuildsAnew) {
  Plain::Instance();
  eng::World::Get().Quit();
  // HasInstance asks without building. Calling Instance here would create a new object and hide
  // whether quitting had cleared the old one.
  EXPECT_FALSE(Plain::HasInstance());
  Plain* again = Plain::Instance();
  EXPECT_NE(again, nullptr);
}

TEST_F(Singletons, PrefabPoolFillsFieldsFromRegisteredTemplates) {
  eng::Resources::RegisterTemplate("Prefabs/Game/Cell",
                                   {"cell", [](eng::Object* p) { return eng::Object::Create("cell", p); }});
  // Theme 2 is left out on purpose: with 1 and 3 registered the list has three entries, and index
  // 1 is the empty one.
  for (int n : {1, 3})
    eng::Resources::RegisterTemplate(PrefabPool::ThemePath(n),
                                     {"t", [](eng::Object* p) { return eng::Object::Create("t", p); }});
  // The pool's own template has to be there before the Instance call below looks for it, and the
  // cell and theme templates it draws on are registered earlier still.
  PrefabPool::RegisterTemplate();
  PrefabPool* pool = PrefabPool::Instance();
  EXPECT_TRUE(pool->PREFAB_GAME_CELL);
  EXPECT_FALSE(pool->PREFAB_GAME_BOARD) << "unregistered templates stay empty";
  ASSERT_EQ(pool->PREFAB_THEMES.size(), 3u) << "theme n sits at index n - 1";
  EXPECT_TRUE(pool->PREFAB_THEMES[0]);
  EXPECT_FALSE(pool->PREFAB_THEMES[1]) << "a missing theme leaves a gap, not a shift";
  EXPECT_TRUE(pool->PREFAB_THEMES[2]);
}

}  // namespace
