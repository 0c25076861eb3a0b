// SpriteFontRenderer: digit objects matched to the digit count, laid out left to right.
#include "fx/sprite_font_renderer.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace {
// Pixel size of the digit sprites drawn by artgen (see docs/art.md).
constexpr float kDigitW = 72.f, kDigitH = 104.f;
}  // namespace

std::vector<eng::Sprite> SpriteFontRenderer::DefaultDigits() {
  std::vector<eng::Sprite> out;
  for (int d = 0; d < 10; ++d) out.push_back({"Sprites/digit_" + std::to_string(d), {kDigitW, kDigitH}});
  return out;
}

// Removes children from the last one down. The loop can end only because DestroyImmediate takes
// each child out at once; a deferred destroy would leave the count unchanged.
void SpriteFontRenderer::Awake() {
  eng::Object* self = object();
  while (self->childCount() > 0) eng::DestroyImmediate(self->child(self->childCount() - 1));
  numberList.clear();
}

// A digit with no entry in numberSprites measures 0 wide.
float SpriteFontRenderer::PictureWidth(int digit) const {
  return digit < static_cast<int>(numberSprites.size()) ? numberSprites[digit].rectSize().x : 0.f;
}

// Reuses the digit objects from the last call, trims or adds to match the digit count, then places
// every digit again from the left.
void SpriteFontRenderer::SetNumber(int32_t number, int32_t order, float /*parentScale*/) {
  if (number < 0) {
    eng::Log::Error("SpriteFontRenderer: negative numbers have no digits: " + std::to_string(number));
    return;
  }
  // The sprite branch measures in world space through Bounds(), so the parent's x scale is
  // cancelled while measuring: a parent at 2 gives 0.5 here. The last line sets the scale back to
  // 1.
  eng::Transform& tr = transform();
  // Measure as if the parent were not scaled.
  if (eng::Transform* p = tr.parent(); p && p->localScale.x != 0.f) tr.localScale = glm::vec3(1.f / p->localScale.x);

  const std::string s = std::to_string(number);
  // Digit objects destroyed elsewhere are dropped first.
  std::erase_if(numberList, [](const eng::Ref<eng::Object>& r) { return !r; });
  while (numberList.size() > s.size()) {
    // The entry is popped straight away, so the layout below never sees an object that is going
    // away.
    eng::Destroy(numberList.back().get());
    numberList.pop_back();
  }
  while (numberList.size() < s.size()) {
    eng::Object* o = nullptr;
    if (mode == FontRenderMode::UIImage) {
      o = eng::CreateUIObject("Number", object());
      o->AddComponent<eng::Image>()->raycastTarget = false;
    } else {
      o = eng::Object::Create("Number", object());
      o->AddComponent<eng::SpriteRenderer>()->sortingOrder = order;
    }
    numberList.push_back(o->ref());
  }

  float x = 0.f;
  // With 72-wide pictures and charSpace 4, "305" totals 3 * 72 + 2 * 4 = 224, so x starts at -112
  // centred or -224 right-aligned.
  if (align == 1 || align == 2) {
    float total = 0.f;
    for (size_t i = 0; i < s.size(); ++i) total += PictureWidth(s[i] - '0') + (i > 0 ? charSpace : 0.f);
    x = align == 2 ? -total : -total / 2.f;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const int d = s[i] - '0';
    // A missing picture becomes an empty Sprite, which also clears whatever a reused digit showed
    // before.
    const eng::Sprite pic = d < static_cast<int>(numberSprites.size()) ? numberSprites[d] : eng::Sprite{};
    eng::Object* o = numberList[i].get();
    if (mode == FontRenderMode::UIImage) {
      if (auto* img = o->GetComponent<eng::Image>()) {
        img->texture = pic.texture;
        const glm::vec2 size = pic.rectSize();
        img->SetTextureSize(glm::ivec2(size));
        img->SetNativeSize();
      }
      const float width = o->transform().rect().width;
      o->transform().SetAnchoredPosition({x + width / 2.f, 0.f});
      o->transform().localScale = glm::vec3(1.f);
      x += width + charSpace;
    } else {
      float w = 0.f;
      if (auto* r = o->GetComponent<eng::SpriteRenderer>()) {
        r->sprite = pic;
        w = r->Bounds().width;
      }
      // x is the digit's left edge and half the width leads to its centre. The centred "305" above
      // gets centres at -76, 0 and 76.
      o->transform().SetLocalPosition({x + w / 2.f, 0.f, 0.f});
      o->transform().localScale = glm::vec3(1.f);
      x += w + charSpace;
    }
  }
  tr.localScale = glm::vec3(1.f);
}
