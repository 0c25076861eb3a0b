// Dropdown list: the overlay canvas, the outside-click blocker and the scrolling items.
#include <algorithm>

#include "engine/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/gradient_quad.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace eng {

namespace {
constexpr int kOverlayOrderAbove = 1000;  // above the dropdown's own canvas and its popups
constexpr float kBlockerReach = 8000.f;   // past any letterbox

// The row hangs from its parent's top edge and spans its width: with both anchors at y = 1 and a
// top pivot, sizeDelta.y is the full height and `top` counts downwards. With rows 40 high, row 2
// passes top = 80 and lands at y = -80.
Object* TopRow(std::string name, Object* parent, float height, float top) {
  Object* o = CreateUIObject(std::move(name), parent);
  Transform& t = o->transform();
  t.anchorMin = {0.f, 1.f};
  t.anchorMax = {1.f, 1.f};
  t.pivot = {0.5f, 1.f};
  t.sizeDelta = {0.f, height};
  t.SetAnchoredPosition({0.f, -top});
  return o;
}
}  // namespace

void Dropdown::Show() {
  if (isShown() || options_.empty() || !CanInteract()) return;
  Canvas* rootCanvas = FindRootCanvas(object());
  Object* host = rootCanvas ? rootCanvas->object() : nullptr;
  // The click handlers below capture this Ref and test it before use, so a click that arrives once
  // the dropdown is gone does nothing.
  auto self = RefTo(this);

  Object* overlay = CreateUIObject("Dropdown Overlay", host);
  if (host) overlay->transform().StretchToParent();
  auto* canvas = overlay->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = (rootCanvas ? rootCanvas->sortingOrder : 0) + kOverlayOrderAbove;
  overlay_ = overlay->ref();
  shown_.push_back(self);

  // Created before the list, so it is drawn under it: a click on a row hits the row, while a click
  // anywhere else lands here and hides the list.
  Object* blocker = CreateUIObject("Blocker", overlay);
  blocker->transform().StretchToParent();
  blocker->transform().SetOffsetMin({-kBlockerReach, -kBlockerReach});
  blocker->transform().SetOffsetMax({kBlockerReach, kBlockerReach});
  // The picture is fully transparent, but the raycast only finds Graphics, so without it the
  // trigger would never be hit.
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->AddComponent<EventTrigger>()->onPointerClick = [self](PointerEventData&) {
    if (self) self->Hide();
  };

  // Place the list under the control (above it when there is no room below).
  const Transform& me = transform();
  // The control's corners go through world space into the overlay's local space, because the list
  // is placed and sized there and the two may differ in scale or rotation.
  const Rect r = me.rect();
  const glm::vec2 lowLeft(overlay->transform().InverseTransformPoint(me.TransformPoint({r.x, r.y, 0.f})));
  const glm::vec2 topLeft(overlay->transform().InverseTransformPoint(me.TransformPoint({r.x, r.y + r.height, 0.f})));
  const glm::vec2 topRight(
      overlay->transform().InverseTransformPoint(me.TransformPoint({r.x + r.width, r.y + r.height, 0.f})));
  const float width = glm::length(topRight - topLeft);
  const float contentHeight = itemHeight * static_cast<float>(options_.size());
  // The inner max keeps room for at least one row. With 10 options of 40 and maxListHeight 300 the
  // list is 300 high and scrolls; with 3 options it is 120 and fits whole.
  const float height = std::min(contentHeight, std::max(maxListHeight, itemHeight));
  const float visibleBottom =
      glm::vec2(overlay->transform().InverseTransformPoint({0.f, Screen::VisibleWorldRect().y, 0.f})).y;
  // For example, a control bottom at -200 and a list 300 high reach -500, which still fits when
  // the visible bottom is -540 but not when it is -450.
  const bool below = lowLeft.y - height >= visibleBottom;

  Object* list = CreateUIObject("Dropdown List", overlay);
  Transform& lt = list->transform();
  // The pivot is the list corner that touches the control: its top-left when hanging from lowLeft,
  // its bottom-left when standing on topLeft.
  lt.pivot = below ? glm::vec2(0.f, 1.f) : glm::vec2(0.f, 0.f);
  lt.sizeDelta = {width, height};
  lt.SetLocalPosition({below ? lowLeft : topLeft, 0.f});
  auto* bg = list->AddComponent<Image>();
  bg->color = listColor;
  bg->texture = listTexture;
  list_ = list->ref();

  Object* content = TopRow("Content", list, contentHeight, 0.f);
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->SetContent(content);
  scroll->wheelStep = itemHeight;  // one option a notch

  items_.clear();
  for (size_t i = 0; i < options_.size(); ++i) {
    Object* item = TopRow("Item " + std::to_string(i), content, itemHeight, itemHeight * static_cast<float>(i));
    auto* img = item->AddComponent<Image>();
    img->color = static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
    auto* button = item->AddComponent<Button>();
    const int index = static_cast<int>(i);
    button->onClick.AddListener([self, index] {
      if (self) self->Pick(index);
    });
    Object* label = CreateUIObject("Label", item);
    label->transform().StretchToParent();
    label->transform().SetOffsetMin({24.f, 0.f});
    label->transform().SetOffsetMax({-24.f, 0.f});
    auto* text = label->AddComponent<Text>();
    text->text = options_[i];
    text->font = font;
    text->fontSize = fontSize;
    text->color = textColor;
    text->alignH = TextAlignH::Left;
    text->wrap = false;
    items_.push_back(item->ref());
  }
  // Bring the chosen option into view.
  if (contentHeight > height)
    scroll->SetVerticalNormalizedPosition(1.f - itemHeight * static_cast<float>(value_) / (contentHeight - height));

  // A fade at each edge with more options beyond it, so a list cut by its height says so.
  if (contentHeight > height) {
    // Fades are children of the list, not of the content, so they stay at the edges while the rows
    // scroll, and being created after the content they draw over it.
    auto fade = [list, this](const char* name, bool top) {
      Object* o = CreateUIObject(name, list);
      Transform& t = o->transform();
      t.anchorMin = {0.f, top ? 1.f : 0.f};
      t.anchorMax = {1.f, top ? 1.f : 0.f};
      t.pivot = {0.5f, top ? 1.f : 0.f};
      t.sizeDelta = {0.f, itemHeight * 0.9f};
      auto* g = o->AddComponent<GradientQuad>();
      // The fade lies on top of the rows, so as a raycast target it would take their clicks.
      g->raycastTarget = false;
      // The clear end keeps the list's red, green and blue, so only the opacity changes along the
      // gradient.
      const Color solid = listColor, clear{listColor.r, listColor.g, listColor.b, 0.f};
      if (top)
        g->SetVertical(solid, clear);
      else
        g->SetVertical(clear, solid);
      return o;
    };
    // `place` stays behind as a scroll listener after Show returns, so it holds Refs and checks
    // them on each call.
    Ref<Object> above = fade("Fade Above", true)->ref(), below = fade("Fade Below", false)->ref();
    auto place = [above, below](glm::vec2 p) {
      // Normalized y is 1 at the top and 0 at the bottom: at 1 only the lower fade shows, at 0.5
      // both do. The small margins absorb rounding at the ends.
      if (Object* o = above.get()) o->SetActive(p.y < 0.995f);
      if (Object* o = below.get()) o->SetActive(p.y > 0.005f);
    };
    // Called once by hand, as the listener is added only afterwards and the fades must match the
    // starting position.
    place(scroll->normalizedPosition());
    scroll->onValueChanged.AddListener(place);
  }
}

}  // namespace eng
