// Values that say when they changed, so the draw list is rebuilt and redrawn only where
// something did: each write that changes the value stamps it with the serial of the last draw
// list built (or being built), and the list's build asks the stamps instead of comparing what it built with last
// frame's (docs/engine.md, "Changes marked where they happen"). A value changed since a build
// has a stamp at least that build's serial.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

namespace detail {
inline uint32_t g_drawSerial = 1;
}

// The serial of the draw list being built, or of the last one between builds.
inline uint32_t DrawSerial() { return detail::g_drawSerial; }

// A stamp with the current serial: for state a class keeps in plain fields, set by its setters.
struct ChangeStamp {
  uint32_t at = DrawSerial();
  void Touch() { at = DrawSerial(); }
};

// A class value (a vector, a colour, a string) read as the value itself. Whole writes and
// compound writes that change it are stamped; a write to a member (`v.x = 1`) is not, so the
// engine's own code writes whole values, and the checked build (TETHER_CHECK_MARKS) catches a
// write that slipped past.
template <class T, bool = std::is_class_v<T>>
class Watched : public T {
 public:
  Watched() = default;
  Watched(const Watched& other) : T(static_cast<const T&>(other)) {}
  Watched(const T& v) : T(v) {}
  Watched(T&& v) : T(std::move(v)) {}
  template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                              !std::is_same_v<std::decay_t<U>, Watched> &&
                                              !std::is_same_v<std::decay_t<U>, T>>>
  Watched(U&& v) : T(std::forward<U>(v)) {}

  Watched& operator=(const Watched& v) { return Set(static_cast<const T&>(v)); }
  Watched& operator=(const T& v) { return Set(v); }
  Watched& operator=(T&& v) { return Set(std::move(v)); }
  template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                              !std::is_same_v<std::decay_t<U>, Watched> &&
                                              !std::is_same_v<std::decay_t<U>, T>>>
  Watched& operator=(U&& v) {
    return Set(T(std::forward<U>(v)));
  }
  template <class U>
  Watched& operator+=(const U& v) {
    T n = value();
    n += v;
    return Set(std::move(n));
  }
  template <class U>
  Watched& operator-=(const U& v) {
    T n = value();
    n -= v;
    return Set(std::move(n));
  }
  template <class U>
  Watched& operator*=(const U& v) {
    T n = value();
    n *= v;
    return Set(std::move(n));
  }
  template <class U>
  Watched& operator/=(const U& v) {
    T n = value();
    n /= v;
    return Set(std::move(n));
  }

  const T& value() const { return *this; }
  uint32_t stamp() const { return stamp_.at; }

 private:
  template <class V>
  Watched& Set(V&& v) {
    if (!(value() == v)) {
      static_cast<T&>(*this) = std::forward<V>(v);
      stamp_.Touch();
    }
    return *this;
  }
  ChangeStamp stamp_;
};

// A number, flag or enumeration, read as its value.
template <class T>
class Watched<T, false> {
 public:
  Watched() = default;
  Watched(const Watched& other) : v_(other.v_) {}
  Watched(T v) : v_(v) {}
  Watched& operator=(const Watched& v) { return Set(v.v_); }
  Watched& operator=(T v) { return Set(v); }
  operator T() const { return v_; }
  T value() const { return v_; }
  template <class U>
  Watched& operator+=(const U& v) {
    return Set(static_cast<T>(v_ + v));
  }
  template <class U>
  Watched& operator-=(const U& v) {
    return Set(static_cast<T>(v_ - v));
  }
  template <class U>
  Watched& operator*=(const U& v) {
    return Set(static_cast<T>(v_ * v));
  }
  template <class U>
  Watched& operator/=(const U& v) {
    return Set(static_cast<T>(v_ / v));
  }
  uint32_t stamp() const { return stamp_.at; }

 private:
  Watched& Set(T v) {
    if (!(v_ == v)) {
      v_ = v;
      stamp_.Touch();
    }
    return *this;
  }
  T v_{};
  ChangeStamp stamp_;
};

// The latest of several stamps.
template <class... S>
uint32_t LatestStamp(uint32_t first, S... rest) {
  uint32_t m = first;
  ((m = rest > m ? rest : m), ...);
  return m;
}

}  // namespace eng
