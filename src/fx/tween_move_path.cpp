// Path control points and Catmull-Rom interpolation. A path whose ends meet is closed:
// its lead-in and lead-out points wrap round, so the curve passes smoothly through the joint.
#include "fx/tween_move_path.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace {

// Squared length, so no root is needed: ends closer than about 0.00001 units count as one point.
constexpr float kClosedDistanceSq = 9.99999944e-11f;

// The curve runs from p1 at u = 0 to p2 at u = 1; p0 and p3 only bend it.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * (2.f * p1 + (-p0 + p2) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * u3);
}

}  // namespace

void TweenMovePath::SetPath() {
  if (nodes.size() >= 2) {
    const size_t m = nodes.size();
    // One extra slot at each end, so the first and last stretches also have four control points.
    path.assign(m + 2, glm::vec3(0.f));
    std::copy(nodes.begin(), nodes.end(), path.begin() + 1);
    const glm::vec3 d = nodes[0] - nodes[m - 1];
    if (glm::dot(d, d) < kClosedDistanceSq) {
      // The last node repeats the first, so the joint's true neighbour is one further in.
      path[0] = nodes[m - 2];
      path[m + 1] = nodes[1];
    } else {
      // Open ends are mirrored: nodes at x = 0 and 10 give a lead-in at -10.
      path[0] = nodes[0] + (nodes[0] - nodes[1]);
      path[m + 1] = nodes[m - 1] + (nodes[m - 1] - nodes[m - 2]);
    }
  } else if (!nodes.empty() || path.empty()) {
    // An empty node list with control points already built skips this branch and keeps them; a
    // single node drops them.
    eng::Log::Error("TweenMovePath on '" + object()->name() + "': a path needs at least two nodes; it has " +
                    std::to_string(nodes.size()) + " and stays where it is");
    path.clear();
  }
  if (!path.empty()) transform().SetPosition(path[0]);
}

glm::vec3 TweenMovePath::PointAt(float percent) const {
  if (path.size() < 4) return path.empty() ? glm::vec3(0.f) : path[1];
  const float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 1.f);
  const int n = static_cast<int>(path.size()) - 3;
  const float s = p * static_cast<float>(n);
  // With four nodes n is 3: progress 0.5 gives s = 1.5, so stretch 1 at u = 0.5. At progress 1 the
  // cap keeps i + 3 inside the path and u becomes 1, the last node.
  const int i = std::min(static_cast<int>(std::floor(s)), n - 1);
  const float u = s - static_cast<float>(i);
  const auto at = static_cast<size_t>(i);
  return CatmullRom(path[at], path[at + 1], path[at + 2], path[at + 3], u);
}

void TweenMovePath::Start() {
  SetPath();
  Tween::Start();
}

void TweenMovePath::Apply(float percent) {
  if (path.size() < 4) return;
  const float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 1.f);
  const glm::vec3 here = PointAt(p);
  eng::Transform& t = transform();
  t.SetPosition(here);
  if (!lookForward) return;
  // At the end of the run both points coincide, so the object keeps the facing it had.
  const glm::vec3 ahead = PointAt(std::min(p + 0.01f, 1.f));
  const glm::vec2 d = glm::vec2(ahead - here);
  if (glm::dot(d, d) <= 0.f) return;  // nowhere to look: keep facing
  glm::vec3 angles = t.eulerAngles();
  angles.z = glm::degrees(std::atan2(d.y, d.x));
  t.SetEulerAngles(angles);
}
