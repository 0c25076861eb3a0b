// Transform tweens: positions, anchored position, scale and z rotation.
#include <string>

#include "engine/log.h"
#include "engine/tween/node.h"
#include "engine/tween/tw.h"

namespace eng::tween_detail {

// Scalar properties keep their value in x.
void CaptureProp(Node* n) {
  // Dereferences the object without a check, so it must be alive; Seek tests TargetsAlive before
  // it gets here through CaptureStart. Each case must use the same vector layout as its
  // counterpart in ApplyProp.
  const Transform& t = n->object->transform();
  glm::vec4& v = n->from;
  switch (n->prop) {
    case Prop::LocalPos:
      v = glm::vec4(t.localPosition(), 0.f);
      break;
    case Prop::LocalX:
      v.x = t.localPosition().x;
      break;
    case Prop::LocalY:
      v.x = t.localPosition().y;
      break;
    case Prop::LocalXY:
      // The z slot is only padding: ApplyProp takes the real z from the transform when it writes.
      v = glm::vec4(t.localPosition().x, t.localPosition().y, 0.f, 0.f);
      break;
    case Prop::WorldPos:
      v = glm::vec4(t.position(), 0.f);
      break;
    case Prop::WorldX:
      v.x = t.position().x;
      break;
    case Prop::WorldY:
      v.x = t.position().y;
      break;
    case Prop::WorldXY:
      v = glm::vec4(t.position().x, t.position().y, 0.f, 0.f);
      break;
    case Prop::Anchored:
      v = glm::vec4(t.anchoredPosition(), 0.f, 0.f);
      break;
    case Prop::AnchoredX:
      v.x = t.anchoredPosition().x;
      break;
    case Prop::AnchoredY:
      v.x = t.anchoredPosition().y;
      break;
    case Prop::Scale:
      v = glm::vec4(t.localScale, 0.f);
      break;
    case Prop::ScaleX:
      v.x = t.localScale.x;
      break;
    case Prop::ScaleY:
      v.x = t.localScale.y;
      break;
    case Prop::RotZ:
      v.x = t.localEulerAngles.z;
      break;
    // Start values of this kind come from CaptureAccess, which CaptureStart picks instead of this
    // function.
    case Prop::Access:
      break;
  }
}

void ApplyProp(Node* n, const glm::vec4& v) {
  Transform& t = n->object->transform();
  switch (n->prop) {
    case Prop::LocalPos:
      t.SetLocalPosition(glm::vec3(v));
      break;
    case Prop::LocalX:
    case Prop::LocalY:
    case Prop::LocalXY: {
      // The position is read afresh on each step and only the tweened axes change, so tweens on
      // other axes are not undone. At (3, 5, 1), a LocalY value of 9 writes (3, 9, 1).
      glm::vec3 p = t.localPosition();
      // A lone y value travels in v.x, while the XY form has its y in v.y; mixing them up would
      // write the wrong slot.
      if (n->prop == Prop::LocalY) {
        p.y = v.x;
      } else {
        p.x = v.x;
        if (n->prop == Prop::LocalXY) p.y = v.y;
      }
      t.SetLocalPosition(p);
      break;
    }
    case Prop::WorldPos:
      t.SetPosition(glm::vec3(v));
      break;
    case Prop::WorldX:
    case Prop::WorldY:
    case Prop::WorldXY: {
      // Same read, change and write as for the local axes, but in world space, so the current
      // world position has to be the base.
      glm::vec3 p = t.position();
      if (n->prop == Prop::WorldY) {
        p.y = v.x;
      } else {
        p.x = v.x;
        if (n->prop == Prop::WorldXY) p.y = v.y;
      }
      t.SetPosition(p);
      break;
    }
    case Prop::Anchored:
      t.SetAnchoredPosition(glm::vec2(v));
      break;
    case Prop::AnchoredX:
      // The setter takes both axes, so the one not tweened is passed back with its current value.
      t.SetAnchoredPosition({v.x, t.anchoredPosition().y});
      break;
    case Prop::AnchoredY:
      t.SetAnchoredPosition({t.anchoredPosition().x, v.x});
      break;
    case Prop::Scale:
      t.localScale = glm::vec3(v);
      break;
    case Prop::ScaleX:
      // The untouched axes are copied from the current scale, which lets ScaleX and ScaleY tweens
      // run together on one object.
      t.localScale = glm::vec3(v.x, t.localScale.y, t.localScale.z);
      break;
    case Prop::ScaleY:
      t.localScale = glm::vec3(t.localScale.x, v.x, t.localScale.z);
      break;
    case Prop::RotZ:
      t.SetLocalRotationZ(v.x);
      break;
    case Prop::Access:
      break;
  }
}

// Returns null, with no node created, when the object is null, so callers must test the result.
// `what` serves only to name the factory in the log.
Node* MakeObjectTween(Object* object, Kind kind, Prop prop, float duration, const char* what) {
  if (!object) {
    Log::Error(std::string("tween: ") + what + " on a null object; ignored");
    return nullptr;
  }
  Node* n = Create(kind);
  n->prop = prop;
  n->object = object;
  // The object's token is stored twice: here beside the object that gets written, and in
  // targetLife beside the key that identifies the target.
  n->guard = object->token();
  n->targetKey = object;
  n->targetLife = object->token();
  n->duration = SafeSeconds(duration, "duration");
  return n;
}

}  // namespace eng::tween_detail

namespace eng::tw {

using namespace tween_detail;

namespace {

// Only the end value is stored. The start is read by CaptureStart when the delay is over, so a
// tween that waits begins from wherever the object is by then.
Tween Make(Object* object, Prop prop, glm::vec4 end, float duration, const char* what) {
  Node* n = MakeObjectTween(object, Kind::Value, prop, duration, what);
  if (n) n->to = end;
  return Handle(n);
}

// Puts a scalar in x, the slot that CaptureProp fills and ApplyProp reads for single-axis
// properties.
glm::vec4 V(float x) { return {x, 0.f, 0.f, 0.f}; }
glm::vec4 V(glm::vec2 v) { return {v, 0.f, 0.f}; }
glm::vec4 V(glm::vec3 v) { return {v, 0.f}; }

}  // namespace

Tween MoveLocal(Object* o, glm::vec3 end, float d) { return Make(o, Prop::LocalPos, V(end), d, "MoveLocal"); }
// The vec2 overload selects a different property instead of padding z, since LocalPos would drive
// z to 0.
Tween MoveLocal(Object* o, glm::vec2 end, float d) { return Make(o, Prop::LocalXY, V(end), d, "MoveLocal"); }
Tween MoveLocalX(Object* o, float end, float d) { return Make(o, Prop::LocalX, V(end), d, "MoveLocalX"); }
Tween MoveLocalY(Object* o, float end, float d) { return Make(o, Prop::LocalY, V(end), d, "MoveLocalY"); }
Tween Move(Object* o, glm::vec3 end, float d) { return Make(o, Prop::WorldPos, V(end), d, "Move"); }
Tween Move(Object* o, glm::vec2 end, float d) { return Make(o, Prop::WorldXY, V(end), d, "Move"); }
Tween MoveX(Object* o, float end, float d) { return Make(o, Prop::WorldX, V(end), d, "MoveX"); }
Tween MoveY(Object* o, float end, float d) { return Make(o, Prop::WorldY, V(end), d, "MoveY"); }
Tween MoveAnchored(Object* o, glm::vec2 end, float d) { return Make(o, Prop::Anchored, V(end), d, "MoveAnchored"); }
Tween MoveAnchoredX(Object* o, float end, float d) { return Make(o, Prop::AnchoredX, V(end), d, "MoveAnchoredX"); }
Tween MoveAnchoredY(Object* o, float end, float d) { return Make(o, Prop::AnchoredY, V(end), d, "MoveAnchoredY"); }
// The value is spread to a vec3 first; V(end) on the bare float would aim y and z at 0.
Tween Scale(Object* o, float end, float d) { return Make(o, Prop::Scale, V(glm::vec3(end)), d, "Scale"); }
Tween Scale(Object* o, glm::vec3 end, float d) { return Make(o, Prop::Scale, V(end), d, "Scale"); }
Tween ScaleX(Object* o, float end, float d) { return Make(o, Prop::ScaleX, V(end), d, "ScaleX"); }
Tween ScaleY(Object* o, float end, float d) { return Make(o, Prop::ScaleY, V(end), d, "ScaleY"); }
// The change is a plain subtraction, so going from 350 to 10 turns back through 340 degrees, not
// forward through 20.
Tween Rotate(Object* o, float end, float d) { return Make(o, Prop::RotZ, V(end), d, "Rotate"); }

}  // namespace eng::tw
