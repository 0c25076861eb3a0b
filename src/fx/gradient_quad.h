// A quad with a vertical two-colour gradient in its vertex colours, faded to a new pair over one second.
#pragma once

#include <array>

#include "engine/color.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/gradient_quad.h"
#include "fx/color32.h"

// The mesh is the engine quad on the same object (added when missing). Vertex order:
// 0 and 2 the bottom edge, 1 and 3 the top edge.
class GradientQuad : public eng::Component {
 public:
  eng::Color topColor = eng::Color::White();
  eng::Color bottomColor = eng::Color::White();
  float time = 0.f;
  eng::Color newTopColor = eng::Color::White();
  eng::Color newBottomColor = eng::Color::White();
  bool shouldUpdate = false;
  eng::Ref<eng::GradientQuad> mesh;

  // color1 is the new top colour, color2 the new bottom one. A running fade continues
  // from the colours on screen.
  void SetColor(const eng::Color& color1, const eng::Color& color2);
  // The current colour of vertex `index` (0..3) in 8-bit channels; transparent black
  // for another index.
  Color32 GetColor(int index) const;
  // The current colour of vertex `index` as floats.
  eng::Color VertexColor(int index) const;

  void Start() override;
  void Update() override;

 private:
  void TakeMesh();
  void WriteColors(const eng::Color& top, const eng::Color& bottom);
};
