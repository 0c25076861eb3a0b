// GradientQuad: linear one-second fades of the quad's top and bottom edge colours.
#include "engine/pacing.h"
#include "fx/gradient_quad.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

Color32 ToColor32(const eng::Color& c) {
  // nearbyint rounds halfway cases to even under the default rounding mode.
  auto ch = [](float v) {
    const float x = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    return static_cast<uint8_t>(std::nearbyint(x * 255.f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void GradientQuad::TakeMesh() {
  if (mesh) return;
  eng::GradientQuad* quad = object()->GetComponent<eng::GradientQuad>();
  if (!quad) quad = object()->AddComponent<eng::GradientQuad>();
  mesh = quad->RefTo(quad);
}

void GradientQuad::WriteColors(const eng::Color& top, const eng::Color& bottom) {
  if (eng::GradientQuad* q = mesh.get()) q->SetVertical(top, bottom);
}

eng::Color GradientQuad::VertexColor(int index) const {
  const eng::GradientQuad* q = mesh.get();
  if (!q) {
    // Before the mesh is taken the quad shows the colours set for the first display.
    if (index == 0 || index == 2) return bottomColor;
    if (index == 1 || index == 3) return topColor;
    return eng::Color::Clear();
  }
  switch (index) {
    case 0: return q->bottomLeft;
    case 1: return q->topLeft;
    case 2: return q->bottomRight;
    case 3: return q->topRight;
    default: return eng::Color::Clear();
  }
}

Color32 GradientQuad::GetColor(int index) const { return ToColor32(VertexColor(index)); }

void GradientQuad::Start() {
  TakeMesh();
  WriteColors(topColor, bottomColor);
  // A fade asked for before the first frame keeps its target.
  if (!shouldUpdate) {
    newTopColor = topColor;
    newBottomColor = bottomColor;
  }
}

void GradientQuad::SetColor(const eng::Color& color1, const eng::Color& color2) {
  topColor = VertexColor(1);
  bottomColor = VertexColor(0);
  newTopColor = color1;
  newBottomColor = color2;
  time = 0.f;
  shouldUpdate = true;
}

void GradientQuad::Update() {
  if (!shouldUpdate) return;
  eng::Pacing::Animating();
  time += eng::Time::deltaTime();
  const float t = std::clamp(time, 0.f, 1.f);
  WriteColors(eng::Lerp(topColor, newTopColor, t), eng::Lerp(bottomColor, newBottomColor, t));
  if (time >= 1.f) {
    shouldUpdate = false;
    topColor = newTopColor;
    bottomColor = newBottomColor;
  }
}
