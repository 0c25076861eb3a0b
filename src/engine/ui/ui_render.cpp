// The render step: builds the draw list from the tree and hands it to the renderer. Graphics
// whose values, transforms and groups have not changed since the last build keep their items
// as that build left them; the list says which items may have changed.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_walk.h"

namespace eng {

namespace {
int& CheckMarksFlag() {
  static int on = [] {
    const char* v = std::getenv("TETHER_CHECK_MARKS");
    return v && *v && std::string(v) != "0" ? 1 : 0;
  }();
  return on;
}
}  // namespace

bool CheckMarks() { return CheckMarksFlag() != 0; }
void SetCheckMarks(bool on) { CheckMarksFlag() = on ? 1 : 0; }

}  // namespace eng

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

// What the last build made, so the next one can keep what did not change.
struct LastBuild {
  const DrawList* list = nullptr;
  uint32_t serial = 0;
  const Renderer* renderer = nullptr;
  glm::vec4 screen{0};
  std::vector<const Graphic*> graphics;
  std::vector<uint32_t> counts;  // items each made
};
LastBuild& Built() {
  static LastBuild built;
  return built;
}

std::string PathOf(const Object* o) {
  std::string path = o->name();
  for (const Object* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Checked marks: every graphic built afresh must give the items the list holds.
void CheckAgainstFresh(const DrawList& out, const std::vector<detail::GraphicEntry>& entries) {
  static DrawList fresh;
  DrawListBuilder builder(fresh);
  size_t at = 0;
  for (const auto& e : entries) {
    const size_t from = builder.count();
    e.graphic->Populate(builder, e.state);
    for (size_t i = from; i < builder.count(); ++i, ++at) {
      if (at < out.items.size() && SameDrawItem(fresh.items[i], out.items[at])) continue;
      Log::Error("a change was not marked: item " + std::to_string(at) + " of '" + PathOf(e.graphic->object()) +
                 "' differs from a fresh build (a value written past its setter?)");
      std::abort();
    }
  }
  builder.Finish();
  if (at != out.items.size()) {
    Log::Error("a change was not marked: the list holds " + std::to_string(out.items.size()) +
               " items, a fresh build " + std::to_string(at));
    std::abort();
  }
}
}  // namespace

void BuildDrawList(DrawList& out) {
  auto& entries = Entries();
  LastBuild& last = Built();
  // A value written after the last build carries that build's serial; one written during a
  // build, its own, so it counts as changed in the next build too whether the walk had passed it
  // or not.
  const uint32_t serial = ++detail::g_drawSerial;
  // Items are in world units; the screen and the renderer only matter to texts that fit
  // themselves, and to pictures sized from their textures.
  const glm::vec4 screen(Screen::width(), Screen::height(), Screen::scale(), 0.f);
  const bool over = last.list == &out && last.serial != 0 && last.renderer == CurrentRenderer() &&
                    last.screen == screen && out.items.size() == out.changed.size();
  detail::CollectGraphics(entries, over ? last.serial : 0);
  // Kept items stay in place only while every graphic before them made as many as last time.
  bool inPlace = over && entries.size() == last.graphics.size();
  for (size_t k = 0; inPlace && k < entries.size(); ++k) inPlace = entries[k].graphic == last.graphics[k];
  DrawListBuilder builder(out);
  out.changed.resize(out.items.size());
  last.graphics.resize(entries.size());
  last.counts.resize(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    auto& e = entries[k];
    const size_t from = builder.count();
    if (inPlace && !e.changed) {
      builder.Keep(last.counts[k]);
      for (size_t i = from; i < builder.count(); ++i) out.changed[i] = 0;
    } else {
      e.graphic->Populate(builder, e.state);
      const uint32_t made = static_cast<uint32_t>(builder.count() - from);
      if (inPlace && made != last.counts[k]) inPlace = false;  // the items after it moved: built afresh
      if (out.changed.size() < builder.count()) out.changed.resize(builder.count());
      for (size_t i = from; i < builder.count(); ++i) out.changed[i] = 1;
      last.counts[k] = made;
    }
    last.graphics[k] = e.graphic;
  }
  builder.Finish();
  out.changed.resize(out.items.size());
  // Marks hold when every kept item kept its place.
  out.since = inPlace ? last.serial : 0;
  out.serial = serial;
  last.list = &out;
  last.serial = serial;
  last.renderer = CurrentRenderer();
  last.screen = screen;
  if (CheckMarks()) CheckAgainstFresh(out, entries);
}

const DrawList& LastDrawList() { return Last(); }

void InstallRender() {
  Last().Clear();
  Built() = LastBuild{};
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
