// A non-negative integer drawn as a row of digit pictures, as world sprites or UI images.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/sprite_renderer.h"

class SpriteFontRenderer : public eng::Component {
 public:
  enum class FontRenderMode : int32_t { Sprite = 0, UIImage = 1 };

  FontRenderMode mode = FontRenderMode::Sprite;
  float charSpace = 0.f;
  std::vector<eng::Sprite> numberSprites;  // digit d at index d; 10 entries
  int32_t align = 0;                       // 0 left, 1 centred, 2 right; others as 0
  std::vector<eng::Ref<eng::Object>> numberList;

  // The generated digit pictures ("Sprites/digit_0" ... "Sprites/digit_9").
  static std::vector<eng::Sprite> DefaultDigits();

  // `order` is the sorting order of newly made sprite renderers; `parentScale` is
  // not used. A negative number has no pictures: it is refused with an error.
  void SetNumber(int32_t number, int32_t order, float parentScale = 1.f);

  // Digits left in a template are never shown.
  void Awake() override;

 private:
  float PictureWidth(int digit) const;
};
