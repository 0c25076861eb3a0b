// The render step: builds the draw list from the tree and hands it to the renderer.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_walk.h"

namespace eng::UI {

namespace {
DrawList& Last() {
  static DrawList list;
  return list;
}
std::vector<detail::GraphicEntry>& Entries() {
  static std::vector<detail::GraphicEntry> entries;
  return entries;
}
}  // namespace

void BuildDrawList(DrawList& out) {
  auto& entries = Entries();
  detail::CollectGraphics(entries);
  DrawListBuilder builder(out);
  for (auto& e : entries) e.graphic->Populate(builder, e.state);
  builder.Finish();
}

const DrawList& LastDrawList() { return Last(); }

void InstallRender() {
  Last().Clear();
  World::Get().SetPhaseHandler(Phase::Render, [] {
    BuildDrawList(Last());
    if (Renderer* r = CurrentRenderer()) r->Render(Last());
  });
}

void Install() {
  EventSystem::Install();
  InstallRender();
}

}  // namespace eng::UI
