// Scene registry and the load applied at the start of a frame.
#include "engine/scene.h"

#include <map>
#include <optional>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

namespace {
struct State {
  std::map<std::string, SceneManager::Builder> builders;
  std::optional<std::string> pending;
  std::string active;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

bool SceneManager::Has(const std::string& name) { return S().builders.count(name) != 0; }

void SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("scene '" + name + "' is not registered");
    return;
  }
  S().pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  auto it = S().builders.find(name);
  if (it == S().builders.end()) {
    Log::Error("scene '" + name + "' is not registered");
    return;
  }
  S().pending.reset();
  World::Get().DestroyAllNonPersistent();
  S().active = name;
  auto builder = it->second;  // a builder may register scenes; keep our own copy
  builder();
}

const std::string& SceneManager::activeSceneName() { return S().active; }
bool SceneManager::loadPending() { return S().pending.has_value(); }

void SceneManager::ApplyPending() {
  if (!S().pending) return;
  std::string name = *S().pending;
  LoadSceneNow(name);
}

void SceneManager::Reset() {
  S().pending.reset();
  S().active.clear();
}

}  // namespace eng
