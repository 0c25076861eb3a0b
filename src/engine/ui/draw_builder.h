// Appends meshes and texts to a draw list, reusing the storage of earlier frames.
#pragma once

#include <optional>
#include <string>

#include "engine/render.h"

namespace eng {

class DrawListBuilder {
 public:
  explicit DrawListBuilder(DrawList& list) : list_(list) {}
  DrawListBuilder(const DrawListBuilder&) = delete;
  DrawListBuilder& operator=(const DrawListBuilder&) = delete;

  // A fresh mesh item (empty vertices and indices, capacity kept from before).
  DrawMesh& AddMesh(const std::string& texture, const std::optional<Rect>& clip);
  DrawText& AddText(const std::optional<Rect>& clip);
  // Keeps the next `count` items as the last build left them.
  void Keep(size_t count) { used_ += count; }
  // Drops the items of earlier frames that were not reused.
  void Finish();
  size_t count() const { return used_; }
  DrawList& list() { return list_; }

 private:
  DrawItem& Next(const std::optional<Rect>& clip);
  DrawList& list_;
  size_t used_ = 0;
};

// Appends one quad (four vertices, two triangles) to a mesh.
// Corners in order: lower-left, lower-right, upper-right, upper-left.
void AppendQuad(DrawMesh& mesh, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const Color (&color)[4]);

}  // namespace eng
