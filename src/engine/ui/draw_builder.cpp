// Draw-list building with storage reuse across frames.
#include "engine/ui/draw_builder.h"

namespace eng {

DrawItem& DrawListBuilder::Next(const std::optional<Rect>& clip) {
  if (used_ == list_.items.size()) list_.items.emplace_back();
  DrawItem& item = list_.items[used_++];
  item.clip = clip;
  return item;
}

DrawMesh& DrawListBuilder::AddMesh(const std::string& texture, const std::optional<Rect>& clip) {
  DrawItem& item = Next(clip);
  DrawMesh* mesh = std::get_if<DrawMesh>(&item.what);
  if (!mesh) mesh = &item.what.emplace<DrawMesh>();
  mesh->texture = texture;
  mesh->vertices.clear();
  mesh->indices.clear();
  return *mesh;
}

DrawText& DrawListBuilder::AddText(const std::optional<Rect>& clip) {
  DrawItem& item = Next(clip);
  DrawText* text = std::get_if<DrawText>(&item.what);
  if (!text) text = &item.what.emplace<DrawText>();
  // Keep the strings' storage; reset everything else.
  std::string keepText = std::move(text->text), keepFont = std::move(text->font);
  *text = DrawText();
  text->text = std::move(keepText);
  text->font = std::move(keepFont);
  text->text.clear();
  text->font.clear();
  return *text;
}

void DrawListBuilder::Finish() { list_.items.resize(used_); }

void AppendQuad(DrawMesh& mesh, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const Color (&color)[4]) {
  int base = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < 4; ++i) mesh.vertices.push_back({pos[i], uv[i], color[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + i);
}

}  // namespace eng
