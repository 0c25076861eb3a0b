// Scene registry and the load applied at the start of a frame.
#include "engine/ports/memory.h"
#include "engine/resources.h"
#include "engine/scene.h"

#include <map>
#include <optional>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

namespace {
// Keeps the scene builders by name, together with the active scene and at most one pending load.
// LoadScene only records a name, a later request replacing an earlier one; ApplyPending then
// passes it to LoadSceneNow, which clears the old objects and runs the builder.
struct SceneState {
  std::map<std::string, SceneManager::Builder> builders;
  std::optional<std::string> pending;
  std::string active;
};
SceneState& Scenes() {
  static SceneState s;
  return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { Scenes().builders[name] = std::move(builder); }

bool SceneManager::Has(const std::string& name) { return Scenes().builders.count(name) != 0; }

void SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("scene '" + name + "' is not registered");
    return;
  }
  Scenes().pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  auto it = Scenes().builders.find(name);
  if (it == Scenes().builders.end()) {
    Log::Error("scene '" + name + "' is not registered");
    return;
  }
  Scenes().pending.reset();
  World::Get().DestroyAllNonPersistent();
  Scenes().active = name;
  auto builder = it->second;  // a builder may register scenes; keep our own copy
  builder();
  // The last scene is gone: its pictures and texts go (those the new one's first frames draw
  // stay), and what the allocator kept of them goes back to the system.
  Resources::UnloadUnusedAssetsAfterFirstFrames();
  Memory::Get().GiveBackFreed();
}

const std::string& SceneManager::activeSceneName() { return Scenes().active; }
bool SceneManager::loadPending() { return Scenes().pending.has_value(); }

void SceneManager::ApplyPending() {
  if (!Scenes().pending) return;
  // Must be a copy: LoadSceneNow resets pending while still using the name.
  std::string name = *Scenes().pending;
  LoadSceneNow(name);
}

void SceneManager::Reset() {
  // The registered builders are kept.
  Scenes().pending.reset();
  Scenes().active.clear();
}

}  // namespace eng
