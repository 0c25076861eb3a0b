// The frame's pacing reports.
#include "engine/pacing.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"

namespace eng::tween_detail {
void ReportPacing();
}

namespace eng::Pacing {

namespace {
Report& Current() {
  static Report r;
  return r;
}
}  // namespace

void Animating() { Current().animating = true; }

void DueIn(double seconds) {
  Report& r = Current();
  r.dueIn = std::min(r.dueIn, std::max(0.0, seconds));
}

Report Take() {
  // Read at the end of the frame, so tweens and routines begun late in it count too.
  tween_detail::ReportPacing();
  World::Get().ReportPacing();
  if (SceneManager::loadPending()) Animating();
  Report r = Current();
  Current() = Report{};
  return r;
}

}  // namespace eng::Pacing
