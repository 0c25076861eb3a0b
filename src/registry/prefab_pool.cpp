// The PrefabPool template: binds each field to the template registered at its path.
#include "registry/prefab_pool.h"

#include <utility>

namespace {
using Field = eng::Template PrefabPool::*;
// Fills one shared object with the game's templates, looked up by path. RegisterTemplate stores a
// builder under the name that VxSingleton's Instance() asks for; the builder walks this table,
// then the numbered theme paths, and copies in what it finds. RegisterTemplate has to run before
// the first Instance(), which otherwise falls back to a bare pool with empty fields. The
// "Prefabs/..." templates must be registered by then too, as the lookup happens once, when the
// pool is built.
constexpr std::pair<Field, const char*> kFields[] = {
    {&PrefabPool::PREFAB_GAME_BOARD, "Prefabs/Game/Board"},
    {&PrefabPool::PREFAB_GAME_CELL, "Prefabs/Game/Cell"},
    {&PrefabPool::PREFAB_GAME_WARNING, "Prefabs/Game/Warning"},
    {&PrefabPool::PREFAB_GAME_DIA, "Prefabs/Game/Dia"},
    {&PrefabPool::PREFAB_TUTORIAL_1, "Prefabs/Game/Tutorial1"},
    {&PrefabPool::PREFAB_TUTORIAL_2, "Prefabs/Game/Tutorial2"},
    {&PrefabPool::PREFAB_PARTICLE_LINKED, "Prefabs/Particle/Linked"},
    {&PrefabPool::PREFAB_PARTICLE_HINT_START, "Prefabs/Particle/HintStart"},
    {&PrefabPool::PREFAB_PARTICLE_HINT_TWINCLE, "Prefabs/Particle/HintTwincle"},
    {&PrefabPool::PREFAB_PARTICLE_HINT, "Prefabs/Particle/Hint"},
    {&PrefabPool::PREFAB_POPUP_QUIT, "Prefabs/Popup/Quit"},
    {&PrefabPool::PREFAB_POPUP_GAME_START, "Prefabs/Popup/GameStart"},
    {&PrefabPool::PREFAB_POPUP_GAME_SUCCESS, "Prefabs/Popup/GameSuccess"},
    {&PrefabPool::PREFAB_POPUP_BLACKHOLE_START, "Prefabs/Popup/BlackholeStart"},
    {&PrefabPool::PREFAB_POPUP_BLACKHOLE_SUCCESS, "Prefabs/Popup/BlackholeSuccess"},
    {&PrefabPool::PREFAB_POPUP_SETTING, "Prefabs/Popup/Setting"},
    {&PrefabPool::PREFAB_POPUP_SHOP, "Prefabs/Popup/Shop"},
    {&PrefabPool::PREFAB_POPUP_RATING, "Prefabs/Popup/Rating"},
    {&PrefabPool::PREFAB_POPUP_DAILY_BONUS, "Prefabs/Popup/DailyBonus"},
};
// Highest theme number tried; it matches ThemeContainer::kThemes, and the two need to change
// together.
constexpr int kThemeCount = 20;
}  // namespace

// Searches the table by member pointer, so a field without a row gives the empty string instead of
// a path.
const char* PrefabPool::PrefabPath(Field field) {
  for (auto& [f, path] : kFields)
    if (f == field) return path;
  return "";
}

std::string PrefabPool::ThemePath(int themeNumber) { return "Prefabs/Theme/Theme" + std::to_string(themeNumber); }

void PrefabPool::RegisterTemplate() {
  eng::Resources::RegisterTemplate("VxSingleton/PrefabPool",
                                   {"PrefabPool", [](eng::Object* parent) {
                                      eng::Object* o = eng::Object::Create("PrefabPool", parent);
                                      PrefabPool* pool = o->AddComponent<PrefabPool>();
                                      for (auto& [field, path] : kFields)
                                        if (auto t = eng::Resources::LoadTemplate(path)) pool->*field = *t;
                                      // Theme n stays at index n - 1: a missing one leaves an empty
                                      // gap rather than shifting the later themes down.
                                      for (int n = 1; n <= kThemeCount; ++n)
                                        if (auto t = eng::Resources::LoadTemplate(ThemePath(n))) {
                                          // Numbers rise, so the resize only grows the list. If
                                          // themes 1, 2 and 5 exist, the size goes 1, 2, 5 and
                                          // indices 2 and 3 stay empty.
                                          pool->PREFAB_THEMES.resize(n);
                                          pool->PREFAB_THEMES[n - 1] = *t;
                                        }
                                      // Instance() looks for the PrefabPool component on this
                                      // returned object.
                                      return o;
                                    }});
}
