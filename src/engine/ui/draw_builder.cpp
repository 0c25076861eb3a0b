// Draw-list building with storage reuse across frames.
#include "engine/ui/draw_builder.h"

namespace eng {

// Builds a draw list by walking a cursor over the items left from the previous build, so their
// strings and vectors are refilled instead of reallocated. Each Add call takes the next slot
// through Next, which sets only the clip; the old payload is still there and the caller must clear
// it. Next appends only when the cursor equals the list size, so items skipped with Keep must
// already exist. Finish comes last and cuts the list at the cursor. SameDrawItem compares two
// finished items.
DrawItem& DrawListBuilder::Next(const std::optional<Rect>& clip) {
  if (used_ == list_.items.size()) list_.items.emplace_back();
  DrawItem& item = list_.items[used_++];
  item.clip = clip;
  return item;
}

DrawMesh& DrawListBuilder::AddMesh(const std::string& texture, const std::optional<Rect>& clip) {
  DrawItem& item = Next(clip);
  DrawMesh* mesh = std::get_if<DrawMesh>(&item.what);
  // The slot held another kind of item last time, so its storage is given up and an empty mesh
  // takes its place.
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
  // The strings still hold the earlier text and font; clear() empties them without giving up their
  // buffers.
  text->text.clear();
  text->font.clear();
  return *text;
}

// If the last build left 10 items and this one used 7, the 3 stale ones at the end would otherwise
// still be in the list.
void DrawListBuilder::Finish() { list_.items.resize(used_); }

// The two triangles share the diagonal from corner 0 to corner 2. Indices are offset by the
// vertices already present: with 4 in the mesh, the new quad gets 4, 5, 6, 4, 6, 7.
void AppendQuad(DrawMesh& mesh, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const Color (&color)[4]) {
  // Written in place: the vectors keep last frame's capacity, so this only grows them once.
  const size_t base = mesh.vertices.size(), at = mesh.indices.size();
  mesh.vertices.resize(base + 4);
  mesh.indices.resize(at + 6);
  Vertex* v = mesh.vertices.data() + base;
  for (int i = 0; i < 4; ++i) v[i] = {pos[i], uv[i], color[i]};
  int* k = mesh.indices.data() + at;
  const int b = static_cast<int>(base);
  k[0] = b;
  k[1] = b + 1;
  k[2] = b + 2;
  k[3] = b;
  k[4] = b + 2;
  k[5] = b + 3;
}

}  // namespace eng

namespace eng {

// Floats are compared exactly, so the smallest change counts as different, and so does a NaN. A
// field added to an item type must be compared here too, or changes to it go unnoticed.
bool SameDrawItem(const DrawItem& x, const DrawItem& y) {
  auto sameRect = [](const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  if (x.clip.has_value() != y.clip.has_value() || (x.clip && !sameRect(*x.clip, *y.clip))) return false;
  // Both items must hold the same alternative from here on, since std::get on y throws otherwise.
  if (x.what.index() != y.what.index()) return false;
  if (auto* a = std::get_if<DrawMesh>(&x.what)) {
    const auto& b = std::get<DrawMesh>(y.what);
    // Equal vertex counts are required before the loop, which indexes both arrays with one
    // counter.
    if (a->texture != b.texture || a->indices != b.indices || a->vertices.size() != b.vertices.size()) return false;
    for (size_t i = 0; i < a->vertices.size(); ++i) {
      const Vertex &p = a->vertices[i], &q = b.vertices[i];
      if (p.pos != q.pos || p.uv != q.uv || !(p.color == q.color)) return false;
    }
    return true;
  }
  const auto& a = std::get<DrawText>(x.what);
  const auto& b = std::get<DrawText>(y.what);
  return a.text == b.text && a.font == b.font && a.fontSize == b.fontSize && a.color == b.color &&
         sameRect(a.rect, b.rect) && a.rotationZ == b.rotationZ && a.alignH == b.alignH && a.alignV == b.alignV &&
         a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.breakFontSize == b.breakFontSize &&
         a.breakWidth == b.breakWidth;
}

}  // namespace eng
