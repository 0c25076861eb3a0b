// Number count-up on UI texts: one running count per text, plain or with group separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "registry/vx_singleton.h"

class VxAnimation : public VxSingleton<VxAnimation> {
 public:
  enum class NumberStyle : int32_t { None = 0, Comma = 1 };

  struct Entry {
    eng::Ref<eng::Object> key;  // the text's object; a dead key is pruned
    eng::Tween tween;
  };
  std::unordered_map<const eng::Object*, Entry> tweens;

  // Counts `text` from start to end over `duration` seconds with the default ease,
  // stopping any count already driving it where it stands. `delay` is not used.
  void AnimateNumber(eng::Text* text, int32_t start, int32_t end, float duration, NumberStyle style, float delay = 0.f);
  // Arbitrary-size integers as decimal text: no animation, the end value is written at
  // once. Text that is not an integer is refused with an error and changes nothing.
  void AnimateNumber(eng::Text* text, std::string_view start, std::string_view end, float duration, NumberStyle style,
                     float delay = 0.f);

  // Stops the count driving `text`, leaving what it shows now.
  void Stop(eng::Text* text) {
    if (text) StopCount(text);
  }

  // "{0}" or "{0:N0}" of the invariant format: 12345 reads "12345" or "12,345".
  static std::string FormatNumber(long long value, NumberStyle style);

 private:
  void StopCount(eng::Text* text);
};
