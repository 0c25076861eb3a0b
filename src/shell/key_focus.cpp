// The keyboard focus of popups and menus: which controls count, their order, the moves and the ring.
#include "shell/key_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event.h"
#include "shell/vx_popup.h"

namespace {

eng::PointerClickHandler* ClickHandlerOf(eng::Object* o) {
  for (const auto& c : o->components()) {
    auto* h = dynamic_cast<eng::PointerClickHandler*>(c.get());
    if (!h || !c->enabled()) continue;
    if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && !b->IsInteractable()) return nullptr;
    return h;
  }
  return nullptr;
}

// Where a control's centre is in window pixels, and its size there.
glm::vec2 ScreenCentre(eng::Object* o) {
  const glm::vec3 w = o->transform().TransformPoint(glm::vec3(o->transform().rect().center(), 0.f));
  return eng::Screen::WorldToScreen(glm::vec2(w));
}

glm::vec2 ScreenSize(eng::Object* o) {
  const eng::Rect r = o->transform().rect();
  const glm::vec2 a = eng::Screen::WorldToScreen(glm::vec2(o->transform().TransformPoint({r.x, r.y, 0.f})));
  const glm::vec2 b =
      eng::Screen::WorldToScreen(glm::vec2(o->transform().TransformPoint({r.x + r.width, r.y + r.height, 0.f})));
  return glm::abs(b - a);
}

// A tap at the control's centre would reach it: the topmost thing there is the control or part of it,
// with no other control in between.
bool Reachable(eng::Object* o) {
  const glm::vec2 at = ScreenCentre(o);
  if (at.x < 0 || at.y < 0 || at.x > eng::Screen::width() || at.y > eng::Screen::height()) return false;
  for (eng::Object* hit = eng::EventSystem::Raycast(at); hit; hit = hit->parent()) {
    if (hit == o) return true;
    if (ClickHandlerOf(hit)) return false;
  }
  return false;
}

void Collect(eng::Object* o, std::vector<eng::Object*>& out) {
  if (!o->activeSelf()) return;
  if (ClickHandlerOf(o) && Reachable(o)) out.push_back(o);
  for (const auto& child : o->children()) Collect(child.get(), out);
}

bool InScope(eng::Object* o, eng::Object* scope) {
  for (; o; o = o->parent())
    if (o == scope) return true;
  return false;
}

}  // namespace

void KeyFocus::SetSceneScope(eng::Object* root, bool tabOnly) {
  Instance();  // the keys are read from the first scope on
  sceneScope_ = root ? root->ref() : eng::Ref<eng::Object>{};
  tabOnly_ = tabOnly;
}

void KeyFocus::SetDefault(eng::Object* scope, eng::Object* control) {
  if (!scope) return;
  Instance();
  std::erase_if(defaults_, [scope](const Remembered& r) { return !r.scope.get() || r.scope.get() == scope; });
  if (control) defaults_.push_back({scope->ref(), control->ref()});
}

void KeyFocus::Focus(eng::Object* control) {
  KeyFocus* self = Instance();
  if (control && InScope(control, self->ActiveScope())) self->SetFocus(control);
}

eng::Object* KeyFocus::ActiveScope() const {
  if (VxPopup::GetPopupCount() > 0) {
    VxPopup* top = VxPopup::listPopup.back().get();
    if (top && !top->IsClosed()) return top->object();
  }
  return sceneScope_.get();
}

std::vector<eng::Object*> KeyFocus::Controls(eng::Object* scope) {
  std::vector<eng::Object*> out;
  if (!scope || !scope->activeInHierarchy()) return out;
  Collect(scope, out);
  // Reading order: rows from the top, left to right within a row.
  std::vector<std::pair<glm::vec2, eng::Object*>> placed;
  for (eng::Object* o : out) placed.push_back({ScreenCentre(o), o});
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    if (std::fabs(a.first.y - b.first.y) > 12.f) return a.first.y < b.first.y;
    return a.first.x < b.first.x;
  });
  for (size_t i = 0; i < placed.size(); ++i) out[i] = placed[i].second;
  return out;
}

void KeyFocus::Press(eng::Object* control) {
  if (!control) return;
  eng::PointerEventData e;
  e.position = e.pressPosition = ScreenCentre(control);
  e.hitObject = e.pressRaycast = e.pressTarget = control->ref();
  e.pressed = true;
  eng::Ref<eng::Object> alive = control->ref();
  for (const auto& c : control->components())
    if (auto* h = dynamic_cast<eng::PointerDownHandler*>(c.get()); h && c->enabled()) h->OnPointerDown(e);
  e.pressed = false;
  if (!alive.get()) return;
  for (const auto& c : control->components())
    if (auto* h = dynamic_cast<eng::PointerUpHandler*>(c.get()); h && c->enabled()) h->OnPointerUp(e);
  if (!alive.get()) return;
  if (eng::PointerClickHandler* h = ClickHandlerOf(control)) h->OnPointerClick(e);
}

eng::Object* KeyFocus::DefaultFor(eng::Object* scope, const std::vector<eng::Object*>& controls) const {
  for (const Remembered& r : defaults_)
    if (r.scope.get() == scope && std::find(controls.begin(), controls.end(), r.control.get()) != controls.end())
      return r.control.get();
  eng::Object* best = nullptr;
  float widest = -1.f;
  for (eng::Object* o : controls) {
    const float w = ScreenSize(o).x;
    if (w > widest * 1.05f + 1.f) {  // of near-equal widths, the first in reading order
      widest = w;
      best = o;
    }
  }
  return best;
}

void KeyFocus::SetFocus(eng::Object* control) {
  if (control == focus_.get() && (ring_.get() || !keyboard_)) return;
  if (eng::Object* old = ring_.get()) eng::Destroy(old);
  ring_ = {};
  focus_ = control ? control->ref() : eng::Ref<eng::Object>{};
  PlaceRing();
}

void KeyFocus::PlaceRing() {
  eng::Object* control = focus_.get();
  if (!control) return;
  if (!ring_.get()) {
    eng::Object* ring = eng::CreateUIObject("FocusRing", control);
    ring->transform().StretchToParent();
    ring->transform().SetOffsetMin(glm::vec2(-kRingMargin));
    ring->transform().SetOffsetMax(glm::vec2(kRingMargin));
    ring->SetSiblingIndex(0);  // over the control's own picture, under its caption: two-line captions stay readable
    auto* img = ring->AddComponent<eng::Image>();
    img->texture = "Sprites/key_cursor";
    img->type = eng::Image::Type::Sliced;
    img->border = glm::vec4(80.f);
    const eng::Rect r = control->transform().rect();
    const float half = std::max(8.f, std::min(r.width, r.height) * 0.5f + kRingMargin);
    img->pixelsPerUnitMultiplier = 80.f / half;  // the corners as round as the control allows
    img->color = eng::Color(1.f, 0.84f, 0.32f, 1.f);
    img->raycastTarget = false;
    ring_ = ring->ref();
  }
  ring_->SetActive(keyboard_);
}

void KeyFocus::Move(const std::vector<eng::Object*>& controls, eng::Key key, bool back) {
  if (controls.empty()) return;
  auto at = std::find(controls.begin(), controls.end(), focus_.get());
  if (at == controls.end()) {
    SetFocus(DefaultFor(scope_.get(), controls));
    return;
  }
  if (key == eng::Key::Tab) {
    const auto n = static_cast<long>(controls.size());
    const long i = (at - controls.begin() + (back ? n - 1 : 1)) % n;
    SetFocus(controls[static_cast<size_t>(i)]);
    return;
  }
  const glm::vec2 dir = key == eng::Key::Left    ? glm::vec2(-1, 0)
                        : key == eng::Key::Right ? glm::vec2(1, 0)
                        : key == eng::Key::Up    ? glm::vec2(0, -1)
                                                 : glm::vec2(0, 1);
  const glm::vec2 from = ScreenCentre(*at);
  eng::Object* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (eng::Object* o : controls) {
    if (o == *at) continue;
    const glm::vec2 v = ScreenCentre(o) - from;
    const float along = glm::dot(v, dir);
    if (along <= 1.f) continue;
    const float across = std::fabs(v.x * dir.y - v.y * dir.x);
    const float score = along + 2.f * across;  // the nearest in line beats a closer one off to the side
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  if (best) SetFocus(best);
}

void KeyFocus::Update() {
  using eng::Input;
  using eng::Key;
  for (const auto& e : Input::framePointerEvents())
    if (e.type == eng::PointerEvent::Type::Down && keyboard_) {
      keyboard_ = false;  // a pointer player: the ring goes until the keys are used again
      if (eng::Object* r = ring_.get()) r->SetActive(false);
    }
  if (Input::keysCaptured()) return;  // an ad covers the game
  if (eng::Dropdown::AnyShown()) return;  // an open list has the keys

  eng::Object* scope = ActiveScope();
  if (scope != scope_.get()) {
    std::erase_if(kept_, [](const Remembered& r) { return !r.scope.get(); });
    if (scope_.get() && focus_.get()) kept_.push_back({scope_, focus_});
    scope_ = scope ? scope->ref() : eng::Ref<eng::Object>{};
    eng::Object* back = nullptr;
    for (const Remembered& r : kept_)
      if (r.scope.get() == scope) back = r.control.get();
    std::erase_if(kept_, [scope](const Remembered& r) { return r.scope.get() == scope; });
    SetFocus(back);
    autoFocus_ = false;
  }
  if (!scope) return;
  // A scene with keys of its own: only Tab takes them, and Escape or a dead-end arrow gives them back.
  const bool waiting = tabOnly_ && scope == sceneScope_.get();
  if (waiting && !focus_.get() && !Input::GetKeyDown(Key::Tab)) return;
  if (waiting && focus_.get() && Input::GetKeyUp(Key::Back)) {
    Input::Consume(Key::Back);
    SetFocus(nullptr);
    return;
  }

  static constexpr Key kMoves[] = {Key::Tab, Key::Left, Key::Right, Key::Up, Key::Down};
  for (Key k : kMoves) {
    if (!Input::GetKeyDown(k)) continue;
    Input::Consume(k);
    const bool first = !keyboard_;
    keyboard_ = true;
    const auto controls = Controls(scope);
    // The first key shows where the focus is before it moves anything.
    if (first && focus_.get() && std::find(controls.begin(), controls.end(), focus_.get()) != controls.end()) {
      PlaceRing();
      continue;
    }
    eng::Object* before = focus_.get();
    Move(controls, k, k == Key::Tab && Input::modifiers().shift);
    autoFocus_ = false;
    if (waiting && k != Key::Tab && focus_.get() == before) SetFocus(nullptr);
  }
  for (Key k : {Key::Enter, Key::Space}) {
    if (!Input::GetKeyDown(k) || Input::modifiers().alt) continue;  // Alt+Enter is the window's
    Input::Consume(k);
    keyboard_ = true;
    const auto controls = Controls(scope);
    eng::Object* target = focus_.get();
    if (std::find(controls.begin(), controls.end(), target) == controls.end()) target = DefaultFor(scope, controls);
    if (!target) continue;
    SetFocus(target);
    Press(target);
    break;  // one press a frame: the first may have opened or closed a scope
  }
}

void KeyFocus::LateUpdate() {
  // A scope that has just opened shows its starting control as soon as the keyboard is in use, and
  // keeps to its default until the player moves (a control may come into reach as the popup settles).
  if (!keyboard_ || (focus_.get() && !autoFocus_)) return;
  eng::Object* scope = scope_.get();
  if (!scope || scope != ActiveScope() || (tabOnly_ && scope == sceneScope_.get())) return;
  const auto controls = Controls(scope);
  if (eng::Object* first = DefaultFor(scope, controls)) {
    SetFocus(first);
    autoFocus_ = true;
  }
}
