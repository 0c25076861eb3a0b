// Pointer event dispatch: press, release, click and drag with a threshold, bubbling to handlers.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui/event_trigger.h"

namespace eng {

namespace {

// Turns the frame's primary-button events into handler calls, with one slot per pointer that is
// down. Process creates the slot on Down, passes it to Press, Move and Release, and drops it on
// Up. Press fixes the press and drag targets by walking up from the hit object, and later calls go
// to those targets even when the pointer has left them. A handler may call CancelAll in the middle
// of a step, so the steps check the slot's cancelled flag after calling out.
enum class Kind { Down, Up, Click, InitDrag, BeginDrag, Drag, EndDrag };

// Held by shared_ptr so that a step still running keeps its slot alive after CancelAll has emptied
// the list.
struct PointerSlot {
  PointerEventData data;
  bool cancelled = false;
};

struct State {
  float threshold = 10.f;
  std::vector<std::shared_ptr<PointerSlot>> pointers;
};

State& S() {
  static State s;
  return s;
}

// An EventTrigger implements the handler interfaces whether or not its slots are set, so the type
// alone cannot tell if it wants an event. Any one drag slot makes it accept all three drag kinds.
bool TriggerWants(const EventTrigger& t, Kind k) {
  switch (k) {
    case Kind::Down:
      return static_cast<bool>(t.onPointerDown);
    case Kind::Up:
      return static_cast<bool>(t.onPointerUp);
    case Kind::Click:
      return static_cast<bool>(t.onPointerClick);
    case Kind::InitDrag:
      return false;
    case Kind::BeginDrag:
    case Kind::Drag:
    case Kind::EndDrag:
      return t.handlesDrag();
  }
  return false;
}

// Returns the component as handler I, or null when it is inactive, of another type, or an
// EventTrigger without a slot for this kind.
template <class I>
I* HandlerAt(Component* c, Kind k) {
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  auto* h = dynamic_cast<I*>(c);
  if (!h) return nullptr;
  if (auto* t = dynamic_cast<EventTrigger*>(c); t && !TriggerWants(*t, k)) return nullptr;
  return h;
}

template <class I>
bool HasHandler(Object* o, Kind k) {
  for (auto& c : o->components())
    if (HandlerAt<I>(c.get(), k)) return true;
  return false;
}

// The hit object or its nearest ancestor with a handler of this kind.
template <class I>
Object* FindHandlerObject(Object* from, Kind k) {
  for (Object* o = from; o; o = o->parent())
    if (HasHandler<I>(o, k)) return o;
  return nullptr;
}

// Calls every matching component on the target; index loop because a handler
// may add components.
template <class I, class Call>
void Execute(const Ref<Object>& target, Kind k, Call call) {
  // The target is looked up again for each call, since it may have been destroyed or deactivated
  // since the press.
  Object* o = target.get();
  if (!o || !o->activeInHierarchy()) return;
  for (size_t i = 0; i < o->components().size(); ++i)
    if (I* h = HandlerAt<I>(o->components()[i].get(), k)) {
      call(*h);
      // The handler just called may have destroyed the target, and `o` would then dangle.
      if (!target) return;
    }
}

Ref<Object> RefOf(Object* o) { return o ? o->ref() : Ref<Object>(); }

void SendUp(PointerSlot& p) {
  Execute<PointerUpHandler>(p.data.pressTarget, Kind::Up, [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
}

void SendEndDrag(PointerSlot& p) {
  if (!p.data.dragging) return;
  // Cleared before the handlers run, so a CancelAll from inside one does not send the drag end
  // twice.
  p.data.dragging = false;
  Execute<EndDragHandler>(p.data.dragTarget, Kind::EndDrag, [&](EndDragHandler& h) { h.OnEndDrag(p.data); });
}

void Press(PointerSlot& p, glm::vec2 at) {
  PointerEventData& d = p.data;
  d.position = d.pressPosition = at;
  d.delta = glm::vec2(0.f);
  Object* hit = EventSystem::Raycast(at);
  d.hitObject = d.pressRaycast = RefOf(hit);
  d.pressed = true;
  d.eligibleForClick = true;
  d.dragging = false;
  Object* press = FindHandlerObject<PointerDownHandler>(hit, Kind::Down);
  // Without a down handler the click handler still owns the press.
  if (!press) press = FindHandlerObject<PointerClickHandler>(hit, Kind::Click);
  d.pressTarget = RefOf(press);
  // Searched separately from the press target: for a button inside a scroll view the press can
  // belong to the button and the drag to the view.
  d.dragTarget = RefOf(FindHandlerObject<DragHandler>(hit, Kind::Drag));
  Execute<PointerDownHandler>(d.pressTarget, Kind::Down, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
  if (p.cancelled) return;
  Execute<InitializePotentialDragHandler>(d.dragTarget, Kind::InitDrag,
                                          [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void Move(PointerSlot& p, glm::vec2 at) {
  PointerEventData& d = p.data;
  // Must be taken before position is overwritten; it is the movement since the last event, not
  // since the press.
  d.delta = at - d.position;
  d.position = at;
  d.hitObject = RefOf(EventSystem::Raycast(at));
  if (!d.dragTarget) return;
  // Measured from the press point, not summed over moves: with threshold 10, going from (0, 0) to
  // (6, 8) is exactly 10 and starts the drag. BeginDrag and the first Drag then come from the same
  // event.
  if (!d.dragging && glm::length(d.position - d.pressPosition) >= S().threshold) {
    d.dragging = true;
    Execute<BeginDragHandler>(d.dragTarget, Kind::BeginDrag, [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
    if (p.cancelled) return;
    // A drag taken by another handler cancels the press (a button inside a scroll view).
    if (d.pressTarget.get() != d.dragTarget.get()) {
      SendUp(p);
      d.eligibleForClick = false;
      d.pressTarget.reset();
    }
  }
  if (d.dragging && !p.cancelled) Execute<DragHandler>(d.dragTarget, Kind::Drag, [&](DragHandler& h) { h.OnDrag(d); });
}

void Release(PointerSlot& p, glm::vec2 at) {
  PointerEventData& d = p.data;
  // A release at a new place counts as a move first, so it can still start a drag and thereby
  // cancel the click.
  if (at != d.position) {
    Move(p, at);
    if (p.cancelled) return;
  } else {
    d.delta = glm::vec2(0.f);
    d.hitObject = RefOf(EventSystem::Raycast(at));
  }
  d.pressed = false;
  SendUp(p);
  if (p.cancelled) return;
  Object* clickHandler = FindHandlerObject<PointerClickHandler>(d.hitObject.get(), Kind::Click);
  // A click needs the release to resolve to the object that took the press. If a child took it
  // with only a down handler, a click handler on its parent is not called.
  if (d.eligibleForClick && clickHandler && clickHandler == d.pressTarget.get())
    Execute<PointerClickHandler>(d.pressTarget, Kind::Click, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
  if (p.cancelled) return;
  SendEndDrag(p);
}

std::shared_ptr<PointerSlot> FindPointer(int id) {
  for (auto& p : S().pointers)
    if (p->data.pointerId == id) return p;
  return nullptr;
}

void Forget(const std::shared_ptr<PointerSlot>& p) { std::erase(S().pointers, p); }

}  // namespace

void EventSystem::Install() {
  // Presses still in progress are dropped without a drag end, unlike in CancelAll.
  S().pointers.clear();
  World::Get().SetPhaseHandler(Phase::Input, [] { Process(); });
}

void EventSystem::SetDragThreshold(float pixels) { S().threshold = pixels < 0.f ? 0.f : pixels; }
float EventSystem::dragThreshold() { return S().threshold; }

const PointerEventData* EventSystem::Pointer(int pointerId) {
  auto p = FindPointer(pointerId);
  return p ? &p->data : nullptr;
}

void EventSystem::CancelAll() {
  // The list is taken out first, so handlers called below can change the pointers without
  // disturbing this loop.
  auto pointers = std::move(S().pointers);
  S().pointers.clear();
  for (auto& p : pointers) {
    p->cancelled = true;
    p->data.pressed = false;
    SendEndDrag(*p);
  }
}

void EventSystem::Process() {
  for (const PointerEvent& e : Input::framePointerEvents()) {
    // Only the primary button presses and drags the UI; the middle button is a component's own.
    if (e.button != PointerButton::Primary) continue;
    std::shared_ptr<PointerSlot> p = FindPointer(e.pointerId);
    switch (e.type) {
      case PointerEvent::Type::Down:
        // A lost release: finish the old press where it was before starting anew.
        if (p) {
          // Releasing at the stored position skips the move, so no new drag can start, but up,
          // click and drag end are still sent where due.
          Release(*p, p->data.position);
          Forget(p);
        }
        p = std::make_shared<PointerSlot>();
        p->data.pointerId = e.pointerId;
        S().pointers.push_back(p);
        Press(*p, e.screen);
        break;
      case PointerEvent::Type::Move:
        // Moves of a pointer that is not down have no slot and are ignored, so nothing here
        // reports hovering.
        if (p) Move(*p, e.screen);
        break;
      case PointerEvent::Type::Up:
        if (p) {
          Release(*p, e.screen);
          Forget(p);
        }
        break;
    }
  }
}

}  // namespace eng
