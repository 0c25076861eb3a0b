// A tween that blends a renderer's and/or a UI graphic's colour from a start to an end colour.
#pragma once

#include "engine/color.h"
#include "engine/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_renderer.h"
#include "fx/tween.h"

class ColorChanger : public Tween {
 public:
  eng::Color startColor = eng::Color::White();
  eng::Color endColor = eng::Color::White();
  // The world renderer whose colour is set (the object's own, taken at the start step).
  eng::Ref<eng::SpriteRenderer> material;
  // A UI graphic; may be set before the start step, else the object's own.
  eng::Ref<eng::Graphic> graphic;

  void Start() override;
  void Apply(float percentage) override;
};

// Holds a sprite renderer and a duration; its colour setters have no effect.
class GradientSprite : public eng::Component {
 public:
  float duration = 3.f;
  eng::Ref<eng::SpriteRenderer> render;

  void Start() override;
  void SetTopColor(const eng::Color&) {}
  void SetBottomColor(const eng::Color&) {}
};
