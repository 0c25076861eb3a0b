// Releasing pictures no graphic uses any more: the texture cache otherwise only grows.
#include <unordered_set>

#include "engine/engine.h"
#include "engine/ports/memory.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui/graphic.h"

namespace eng {

namespace {
void Collect(const Object& object, std::vector<std::string>& out) {
  // Objects waiting for their deferred destroy already count as gone.
  if (object.destroyPending()) return;
  for (const auto& c : object.components())
    if (const auto* g = dynamic_cast<const Graphic*>(c.get())) g->CollectTextures(out);
  for (const auto& child : object.children()) Collect(*child, out);
}

std::unordered_set<std::string> Used() {
  std::vector<std::string> used;
  for (const auto& root : World::Get().roots()) Collect(*root, used);
  return {used.begin(), used.end()};
}
}  // namespace

size_t Resources::UnloadUnusedAssets() {
  Renderer* renderer = CurrentRenderer();
  if (!renderer) return 0;
  const size_t released = renderer->ReleaseTexturesExcept(Used());
  if (released) Memory::Get().GiveBackFreed();
  return released;
}

size_t Resources::UnloadUnusedAssetsAfterFirstFrames() {
  Renderer* renderer = CurrentRenderer();
  if (!renderer) return 0;
  const size_t released = renderer->ReleaseTexturesAfterFirstFramesExcept(Used());
  if (released) Memory::Get().GiveBackFreed();
  return released;
}

}  // namespace eng
