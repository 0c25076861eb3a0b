// What the engine hands to a renderer each frame: textured meshes and text runs
// in world units (the canvas space: 1080 x 1920 reference, origin at the centre, y up).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/transform.h"

namespace eng {

struct Vertex {
  glm::vec2 pos;  // world units
  glm::vec2 uv;   // 0..1 over the texture, v down (row 0 at the top of the image)
  Color color;
};

// Triangles over one texture. An empty texture name draws solid vertex colours.
struct DrawMesh {
  std::string texture;  // asset path of a picture, e.g. "Sprites/road_segment"
  std::vector<Vertex> vertices;
  std::vector<int> indices;  // three per triangle
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

// One text laid out by the renderer inside an (unrotated) rectangle.
struct DrawText {
  std::string text;     // UTF-8
  std::string font;     // font term, e.g. "Quicksand-Bold"
  float fontSize = 40;  // world units
  Color color;
  Rect rect;            // world-space rectangle, x/y = lower-left
  float rotationZ = 0;  // degrees about the rect centre
  TextAlignH alignH = TextAlignH::Center;
  TextAlignV alignV = TextAlignV::Middle;
  bool wrap = true;
  float lineSpacing = 1.f;
  // Where the lines break is decided at this size and width (canvas units, before any window or
  // parent scale) when both are set, so the breaks are the same at every window size; 0: at the
  // drawn size.
  float breakFontSize = 0.f, breakWidth = 0.f;
};

struct DrawItem {
  std::variant<DrawMesh, DrawText> what;
  std::optional<Rect> clip;  // world-space clip rectangle (scroll views)
};

// An RGB picture, top row first, 3 bytes a pixel.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Whether two items draw the same pixels (every field equal).
bool SameDrawItem(const DrawItem& a, const DrawItem& b);

struct DrawList {
  Color clearColor{0.02f, 0.03f, 0.06f, 1.f};
  std::vector<DrawItem> items;
  // Changes marked where they happened (UI::BuildDrawList). When `since` is not 0 the list was
  // built over the one whose `serial` it was, item for item: an item whose `changed` is 0 is that
  // list's item at the same index, unchanged (one marked may still be equal). With `since` 0
  // nothing is known, and a renderer compares.
  uint32_t serial = 0, since = 0;
  std::vector<uint8_t> changed;
  void Clear() {
    items.clear();
    changed.clear();
    serial = since = 0;
  }
};

// Checked marks (TETHER_CHECK_MARKS=1, or SetCheckMarks): each build also builds every item
// afresh and each renderer compares every item, and a change the marks missed stops the program
// with what was missed. Tests run with it on.
bool CheckMarks();
void SetCheckMarks(bool on);

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const DrawList& list) = 0;
  // Writes what was last rendered as a PNG; false when this renderer has no pixels.
  virtual bool SaveScreenshot(const std::filesystem::path& /*file*/) { return false; }
  // What was last rendered, scaled to width x height; nullopt when this renderer has no pixels.
  virtual std::optional<PixelImage> CaptureImage(int /*width*/, int /*height*/) { return std::nullopt; }
  // Writes `image` as a JPEG (the encoder's default quality); false when it cannot.
  virtual bool SaveJpeg(const PixelImage& /*image*/, const std::filesystem::path& /*file*/) { return false; }
  // Size of a texture in pixels, or nullopt when it cannot be found.
  virtual std::optional<glm::ivec2> TextureSize(const std::string& /*texture*/) { return std::nullopt; }
  // Whether a font term names a font this renderer can draw with ("Quicksand-Bold").
  virtual bool HasFont(const std::string& /*font*/) { return true; }
  // Size a text would take in world units (wrapping at maxWidth when > 0).
  virtual glm::vec2 MeasureText(const DrawText& text, float /*maxWidth*/) {
    return {text.fontSize * 0.5f * static_cast<float>(text.text.size()), text.fontSize};
  }
  // The same at a given pixels-per-unit scale, not the window's: 1 measures in canvas units as
  // the reference layout has them, whatever the window.
  virtual glm::vec2 MeasureTextAt(const DrawText& text, float maxWidth, float /*scale*/) {
    return MeasureText(text, maxWidth);
  }
  // Frees every cached picture whose path is not in `inUse`; returns how many went.
  // A freed picture loads again on its next use.
  virtual size_t ReleaseTexturesExcept(const std::unordered_set<std::string>& /*inUse*/) { return 0; }
  // The same at a scene load, for the pictures a new scene sets only in its first frames: those
  // they draw stay (no second decode and upload), the rest go after them.
  virtual size_t ReleaseTexturesAfterFirstFramesExcept(const std::unordered_set<std::string>& inUse) {
    return ReleaseTexturesExcept(inUse);
  }
};

// The renderer in use (null: nothing is drawn).
Renderer* CurrentRenderer();
void SetRenderer(Renderer* renderer);

}  // namespace eng
