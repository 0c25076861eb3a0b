// Punch and shake: offsets around the start value that end exactly on it.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween/node.h"
#include "engine/tween/tw.h"

namespace eng::tween_detail {

// A decaying sine: swing `vibrato` half-waves, the backward ones scaled by elasticity.
glm::vec4 PunchOffset(const Node& n, double f) {
  // Past the end, 1 - f would turn negative and swing the value out again.
  if (f >= 1.0) return glm::vec4(0.f);
  double s = std::sin(std::numbers::pi * n.vibrato * f);
  // Elasticity 0 removes the backward swings, and 1 leaves them as strong as the forward ones.
  if (s < 0) s *= n.amount;
  // With vibrato 10 and elasticity 0.5, f = 0.05 is a forward peak of 0.95 times the strength, and
  // f = 0.15 a backward one of 0.5 * 0.85 = 0.425.
  return glm::vec4(n.strength * static_cast<float>(s * (1.0 - f)), 0.f);
}

// Straight lines between the waypoints drawn at creation; the last one is the start.
glm::vec4 ShakeOffset(const Node& n, double f) {
  const size_t count = n.points.size();
  // Testing for no waypoints also keeps count - 1 below from wrapping.
  if (f >= 1.0 || count == 0) return glm::vec4(0.f);
  const double at = f * static_cast<double>(count);
  // With 4 waypoints, f = 0.6 gives at = 2.4: segment 2, 0.4 of the way from points[1] to
  // points[2]. The cap holds the index in range if the product rounds up to count.
  const size_t i = std::min(static_cast<size_t>(at), count - 1);
  // The first segment leaves from zero offset, so the shake starts without a jump.
  const glm::vec3 from = i == 0 ? glm::vec3(0.f) : n.points[i - 1];
  const float t = static_cast<float>(at - static_cast<double>(i));
  return glm::vec4(from + (n.points[i] - from) * t, 0.f);
}

}  // namespace eng::tween_detail

namespace eng::tw {

using namespace tween_detail;

namespace {

int SafeVibrato(int vibrato) {
  if (vibrato >= 1) return vibrato;
  Log::Error("tween: vibrato must be >= 1; using 1");
  return 1;
}

float SafeRange(float v, float lo, float hi, const char* what) {
  // NaN fails both comparisons and so reaches the error path, where it needs its own test because
  // std::clamp would hand it back unchanged.
  if (v >= lo && v <= hi) return v;
  Log::Error(std::string("tween: ") + what + " out of range; clamped");
  return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

Tween Punch(Object* o, Prop prop, glm::vec3 punch, float duration, int vibrato, float elasticity, const char* what) {
  Node* n = MakeObjectTween(o, Kind::Punch, prop, duration, what);
  // No record was made, so the caller gets an empty handle, on which later calls do nothing.
  if (!n) return {};
  n->strength = punch;
  n->vibrato = SafeVibrato(vibrato);
  n->amount = SafeRange(elasticity, 0.f, 1.f, "elasticity");
  return Handle(n);
}

// Each new direction turns roughly back on the last, give or take `randomness`.
// Random is drawn the same number of times whatever the strength, so a seed
// repeats exactly.
Tween Shake(Object* o, Prop prop, float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut,
            const char* what) {
  Node* n = MakeObjectTween(o, Kind::Shake, prop, duration, what);
  if (!n) return {};
  n->strength = strength;
  n->vibrato = SafeVibrato(vibrato);
  n->amount = SafeRange(randomness, 0.f, 180.f, "randomness");
  // Vibrato counts waypoints per second: 10 over 0.5 s gives 5. At least two are needed, since the
  // last is overwritten with zero and a single one would show no movement.
  const int count = std::max(2, static_cast<int>(std::lround(n->vibrato * n->duration)));
  const bool scalar = prop == Prop::RotZ;
  // Only the first direction is fully random; later ones build on it.
  float angle = Random::Range(0.f, 360.f);
  n->points.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // With randomness 0 each direction is exactly opposite to the last; with 90 it lands within a
    // quarter turn of that.
    if (i > 0) angle += 180.f + Random::Range(-n->amount, n->amount);
    // Randomness 90 draws from 0 to 0.5 and halves it, so reach lies between 0.75 and 1. Even at
    // 180 it doesn't drop below 0.5.
    const float reach = 1.f - Random::Range(0.f, n->amount / 180.f) * 0.5f;
    // Five waypoints fade as 1, 0.8, 0.6, 0.4 and 0.2, the last of which is then replaced by zero.
    const float fade = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(count) : 1.f;
    // The angle only steers x and y, so rotation and the z axis get their back-and-forth from this
    // alternating sign.
    const float side = (i & 1) ? -1.f : 1.f;
    const float rad = glm::radians(angle);
    glm::vec3& p = n->points[static_cast<size_t>(i)];
    // The random draws come before this branch, so both cases use up the same number for each
    // waypoint.
    if (scalar)
      p = {side * reach * strength.x * fade, 0.f, 0.f};
    else
      p = glm::vec3(std::cos(rad) * strength.x, std::sin(rad) * strength.y, side * reach * strength.z) * fade;
  }
  // Brings the path back to zero offset, matching what ShakeOffset() returns from f = 1 on, so the
  // end has no jump.
  n->points.back() = glm::vec3(0.f);
  return Handle(n);
}

}  // namespace

Tween PunchPosition(Object* o, glm::vec3 punch, float d, int vibrato, float elasticity) {
  return Punch(o, Prop::LocalPos, punch, d, vibrato, elasticity, "PunchPosition");
}
Tween PunchScale(Object* o, glm::vec3 punch, float d, int vibrato, float elasticity) {
  return Punch(o, Prop::Scale, punch, d, vibrato, elasticity, "PunchScale");
}
// One number punches all three axes equally, unlike the single-strength shakes, which leave z
// alone.
Tween PunchScale(Object* o, float punch, float d, int vibrato, float elasticity) {
  return Punch(o, Prop::Scale, glm::vec3(punch), d, vibrato, elasticity, "PunchScale");
}
Tween PunchRotation(Object* o, float degrees, float d, int vibrato, float elasticity) {
  return Punch(o, Prop::RotZ, {degrees, 0.f, 0.f}, d, vibrato, elasticity, "PunchRotation");
}

Tween ShakePosition(Object* o, float d, glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return Shake(o, Prop::LocalPos, d, strength, vibrato, randomness, fadeOut, "ShakePosition");
}
Tween ShakePosition(Object* o, float d, float strength, int vibrato, float randomness, bool fadeOut) {
  // Zero z strength keeps the depth steady while x and y shake.
  return Shake(o, Prop::LocalPos, d, {strength, strength, 0.f}, vibrato, randomness, fadeOut, "ShakePosition");
}
Tween ShakeRotation(Object* o, float d, float degrees, int vibrato, float randomness, bool fadeOut) {
  // The degrees go in x, the only strength component Shake() reads for a rotation.
  return Shake(o, Prop::RotZ, d, {degrees, 0.f, 0.f}, vibrato, randomness, fadeOut, "ShakeRotation");
}
Tween ShakeScale(Object* o, float d, glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return Shake(o, Prop::Scale, d, strength, vibrato, randomness, fadeOut, "ShakeScale");
}
Tween ShakeScale(Object* o, float d, float strength, int vibrato, float randomness, bool fadeOut) {
  return Shake(o, Prop::Scale, d, {strength, strength, 0.f}, vibrato, randomness, fadeOut, "ShakeScale");
}

}  // namespace eng::tw
