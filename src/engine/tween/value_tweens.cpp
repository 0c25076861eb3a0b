// Generic value tweens through getter/setter pairs, delayed calls and new sequences.
#include <string>
#include <type_traits>

#include "engine/log.h"
#include "engine/tween/node.h"
#include "engine/tween/tw.h"

namespace eng::tween_detail {

namespace {

// Builds tween nodes whose values travel as a vec4 whatever their real type, so floats, vectors
// and colours share one path. The public functions hand their getter and setter to a maker that
// fills in a Node; CaptureAccess then reads the start value through the getter, and ApplyAccess
// writes values through the setter. A fade uses the same path with alphaOnly set, which puts a
// lone alpha in x. Delayed calls take another route and are sequences made of an interval and a
// callback.
glm::vec4 Pack(float v) { return {v, 0.f, 0.f, 0.f}; }
glm::vec4 Pack(glm::vec2 v) { return {v, 0.f, 0.f}; }
glm::vec4 Pack(glm::vec3 v) { return {v, 0.f}; }
glm::vec4 Pack(Color c) { return {c.r, c.g, c.b, c.a}; }

// The inverse of Pack. A type that is not float, vec2 or vec3 falls through to the Color branch,
// so a new value type needs both a Pack overload and a branch here.
template <class T>
T Unpack(const glm::vec4& v) {
  if constexpr (std::is_same_v<T, float>)
    return v.x;
  else if constexpr (std::is_same_v<T, glm::vec2>)
    return glm::vec2(v);
  else if constexpr (std::is_same_v<T, glm::vec3>)
    return glm::vec3(v);
  else
    return Color(v.r, v.g, v.b, v.a);
}

// Only the goal is packed here. The start is left for CaptureAccess to read through the getter, so
// the tween begins from the value found at that moment, not from the one at creation.
template <class T>
Tween MakeTo(TweenTarget target, std::function<T()> get, std::function<void(T)> set, T end, float duration,
             const char* what) {
  // Calling an empty std::function throws, so a missing half is refused before a node exists. The
  // caller gets a default Tween.
  if (!get || !set) {
    Log::Error(std::string("tween: ") + what + " needs both a getter and a setter; ignored");
    return {};
  }
  Node* n = Create(Kind::Value);
  n->prop = Prop::Access;
  n->targetKey = target.key;
  n->targetLife = std::move(target.life);
  n->duration = SafeSeconds(duration, "duration");
  n->to = Pack(end);
  // The alternative stored in the variant is what remembers T once the values are packed;
  // CaptureAccess and ApplyAccess recover the type from it.
  n->access = Access<T>{std::move(get), std::move(set)};
  return Handle(n);
}

// Both ends are given, so from is filled in at once and only the setter is required.
template <class T>
Tween MakeValue(T from, T to, float duration, std::function<void(T)> set) {
  if (!set) {
    Log::Error("tween: Value needs a setter; ignored");
    return {};
  }
  Node* n = Create(Kind::Value);
  n->prop = Prop::Access;
  n->duration = SafeSeconds(duration, "duration");
  n->from = Pack(from);
  n->to = Pack(to);
  // The null getter is what CaptureAccess tests for. ApplyAccess calls the getter only for
  // alphaOnly nodes, and that flag is not set here.
  n->access = Access<T>{nullptr, std::move(set)};
  return Handle(n);
}

Tween MakeFade(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
               float duration) {
  Tween t = MakeTo<Color>(std::move(target), std::move(get), std::move(set), Color(0, 0, 0, alpha), duration, "Fade");
  // MakeTo may have refused the call and made no node, so the lookup has to be checked.
  if (Node* n = Find(t.id())) {
    n->alphaOnly = true;
    // Replaces the packed colour with the packed alpha: for a goal of 0.5, {0, 0, 0, 0.5} becomes
    // {0.5, 0, 0, 0}. Both access functions expect a fade's alpha in x.
    n->to = Pack(alpha);
  }
  return t;
}

}  // namespace

// A fixed start (tw::Value) has no getter and keeps the value given at creation.
void CaptureAccess(Node* n) {
  std::visit(
      [n](auto& a) {
        // The monostate alternative holds no accessors, so such a node is left untouched.
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) {
          if (!a.get) return;
          if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Access<Color>>) {
            // The start must use the same layout as the goal: a colour with alpha 0.8 gives a
            // from.x of 0.8, and its other channels are not captured.
            if (n->alphaOnly) {
              n->from = Pack(a.get().a);
              return;
            }
          }
          n->from = Pack(a.get());
        }
      },
      n->access);
}

void ApplyAccess(Node* n, const glm::vec4& v) {
  std::visit(
      [n, &v](auto& a) {
        using A = std::decay_t<decltype(a)>;
        // T comes from the getter's return type inside decltype, which does not call it, so this
        // also works when the getter is null.
        if constexpr (!std::is_same_v<A, std::monostate>) {
          using T = std::decay_t<decltype(a.get())>;
          if constexpr (std::is_same_v<T, Color>) {
            if (n->alphaOnly) {
              // The colour is read again on each call and only its alpha is replaced, so changes
              // made elsewhere to red, green or blue during the fade are not overwritten by an old
              // copy.
              a.set(a.get().WithAlpha(v.x));
              return;
            }
          }
          a.set(Unpack<T>(v));
        }
      },
      n->access);
}

}  // namespace eng::tween_detail

namespace eng::tw {

using namespace tween_detail;

// Overloads without a target pass a default TweenTarget, whose key and life are still copied into
// the node.
Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return MakeTo<float>({}, std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<glm::vec2()> g, std::function<void(glm::vec2)> s, glm::vec2 end, float d) {
  return MakeTo<glm::vec2>({}, std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<glm::vec3()> g, std::function<void(glm::vec3)> s, glm::vec3 end, float d) {
  return MakeTo<glm::vec3>({}, std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return MakeTo<Color>({}, std::move(g), std::move(s), end, d, "To");
}
Tween To(TweenTarget t, std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return MakeTo<float>(std::move(t), std::move(g), std::move(s), end, d, "To");
}
Tween To(TweenTarget t, std::function<glm::vec2()> g, std::function<void(glm::vec2)> s, glm::vec2 end, float d) {
  return MakeTo<glm::vec2>(std::move(t), std::move(g), std::move(s), end, d, "To");
}
Tween To(TweenTarget t, std::function<glm::vec3()> g, std::function<void(glm::vec3)> s, glm::vec3 end, float d) {
  return MakeTo<glm::vec3>(std::move(t), std::move(g), std::move(s), end, d, "To");
}
Tween To(TweenTarget t, std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return MakeTo<Color>(std::move(t), std::move(g), std::move(s), end, d, "To");
}

Tween Fade(std::function<Color()> g, std::function<void(Color)> s, float alpha, float d) {
  return MakeFade({}, std::move(g), std::move(s), alpha, d);
}
Tween Fade(TweenTarget t, std::function<Color()> g, std::function<void(Color)> s, float alpha, float d) {
  return MakeFade(std::move(t), std::move(g), std::move(s), alpha, d);
}

Tween Value(float from, float to, float d, std::function<void(float)> s) {
  return MakeValue(from, to, d, std::move(s));
}
Tween Value(glm::vec2 from, glm::vec2 to, float d, std::function<void(glm::vec2)> s) {
  return MakeValue(from, to, d, std::move(s));
}
Tween Value(glm::vec3 from, glm::vec3 to, float d, std::function<void(glm::vec3)> s) {
  return MakeValue(from, to, d, std::move(s));
}
Tween Value(Color from, Color to, float d, std::function<void(Color)> s) {
  return MakeValue(from, to, d, std::move(s));
}

// The sequence refers to its node by id, not by pointer.
Sequence NewSequence() { return Sequence(IdOf(Create(Kind::Sequence))); }

// The interval has to be appended before the callback, as the steps run in the order they are
// added: with 2 seconds, the callback follows a 2 second wait.
Tween DelayedCall(float seconds, std::function<void()> fn) {
  return NewSequence().AppendInterval(seconds).AppendCallback(std::move(fn));
}

}  // namespace eng::tw
