// VxAnimation: count-ups driven by the engine's tweening library.
#include "fx/vx_animation.h"

#include <cmath>

#include "engine/log.h"
#include "engine/tween/tw.h"

std::string VxAnimation::FormatNumber(long long value, NumberStyle style) {
  const bool negative = value < 0;
  // Work on the magnitude as unsigned so the lowest value does not overflow.
  unsigned long long mag = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(mag);
  if (style == NumberStyle::Comma) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
      grouped += digits[i];
    }
    digits = std::move(grouped);
  }
  return negative ? "-" + digits : digits;
}

void VxAnimation::StopCount(eng::Text* text) {
  // Prune entries whose text has gone, so the map does not grow with dead objects.
  for (auto it = tweens.begin(); it != tweens.end();)
    it = it->second.key ? std::next(it) : tweens.erase(it);
  auto it = tweens.find(text->object());
  if (it == tweens.end()) return;
  it->second.tween.Kill(false);  // the last written text stays
  tweens.erase(it);
}

void VxAnimation::AnimateNumber(eng::Text* text, int32_t start, int32_t end, float duration, NumberStyle style,
                                float /*delay*/) {
  if (!text) {
    eng::Log::Error("VxAnimation: AnimateNumber needs a text");
    return;
  }
  StopCount(text);
  const double from = start, change = static_cast<double>(end) - static_cast<double>(start);
  eng::Ref<eng::Text> target = text->RefTo(text);
  // The count runs over 0..1 so the eased value is exact for every int32 (a float
  // tween of the numbers themselves would lose digits above 2^24). Rounding is
  // halfway to even, as an integer tween rounds.
  eng::Tween t = eng::tw::Value(0.f, 1.f, duration, [target, from, change, style](float k) {
                   if (eng::Text* txt = target.get())
                     txt->text = FormatNumber(static_cast<long long>(std::nearbyint(from + change * k)), style);
                 }).SetTarget(text);
  tweens[text->object()] = Entry{text->object()->ref(), t};
}

namespace {
// Optional sign, then at least one digit.
bool IsInteger(std::string_view s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
}  // namespace

void VxAnimation::AnimateNumber(eng::Text* text, std::string_view /*start*/, std::string_view end,
                                float /*duration*/, NumberStyle /*style*/, float /*delay*/) {
  if (!text) {
    eng::Log::Error("VxAnimation: AnimateNumber needs a text");
    return;
  }
  if (!IsInteger(end)) {
    eng::Log::Error("VxAnimation: not an integer: " + std::string(end));
    return;
  }
  StopCount(text);
  // "{0}" of a big integer: no leading "+" and no leading zeros.
  const bool negative = end[0] == '-';
  std::string_view digits = (end[0] == '-' || end[0] == '+') ? end.substr(1) : end;
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  text->text = (negative && digits != "0" ? "-" : "") + std::string(digits);
}
