// Hints: the model chooses a pair not yet hinted nor drawn on its solution; its looping trail and the spark.
#include <cmath>
#include <numeric>

#include "core/board.h"
#include "engine/tween/tw.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"

namespace {

// A pass takes longer on a longer line, so the trail moves from cell to cell at one pace: 5 cells
// take 1.5 seconds.
constexpr float kSecondsPerHintCell = 0.3f;
constexpr float kSparkSecondsPerUnit = 0.0015f;
constexpr float kSparkLinger = 0.2f;

// The point at fraction u of a polyline's length, in the plane (z from the first point).
glm::vec3 AlongPath(const std::vector<glm::vec3>& points, float u) {
  float total = 0.f;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(glm::vec2(points[i] - points[i - 1]));
  // A single point, or points that all coincide, leave no length to divide along. The list must
  // hold at least one point, since front() is read here.
  if (points.size() < 2 || total <= 0.f) return points.front();
  float left = std::clamp(u, 0.f, 1.f) * total;
  for (size_t i = 1; i < points.size(); ++i) {
    const glm::vec2 a(points[i - 1]), b(points[i]);
    const float len = glm::length(b - a);
    // The last segment is taken even if rounding leaves slightly more than its length, and the min
    // then stops at its end. For (0,0), (100,0), (100,100) and u = 0.75, left starts at 150, drops
    // to 50 after the first segment and gives (100,50).
    if (left <= len || i + 1 == points.size()) {
      const glm::vec2 p = len > 0.f ? a + (b - a) * std::min(left / len, 1.f) : b;
      return {p, points.front().z};
    }
    left -= len;
  }
  return points.back();
}

}  // namespace

bool Board::UseHint(glm::vec3 effectBeginPos) {
  std::vector<size_t> order(stage_.lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  if (!host_) return false;
  order = host_->ShuffleLines(order);

  // A negative line means the model found nothing to hint; returning here leaves cells and hint
  // list as they were.
  const int32_t line = session_.Hint(order);
  if (line < 0) return false;
  const std::vector<int32_t>* chosen = &stage_.lines[static_cast<size_t>(line)];
  const int32_t pair = cells[static_cast<size_t>(chosen->front())]->Pair();

  std::vector<glm::vec3> points;
  std::vector<eng::Transform*> path;
  for (int32_t i : *chosen) {
    Cell* c = cells[static_cast<size_t>(i)];
    c->showingHint = true;
    points.push_back(c->transform().position());
    path.push_back(&c->transform());
  }
  const Cell* last = cells[static_cast<size_t>(chosen->back())];
  const eng::Color color = last->roadTop ? last->roadTop->color : last->PairColor(last->Pair());
  const float pass = static_cast<float>(chosen->size()) * kSecondsPerHintCell;

  eng::Object* trail = eng::Instantiate(host_->Prefab(BoardPrefab::ParticleHint), object());
  if (trail) {
    trail->transform().localScale = glm::vec3(1.f);
    trail->transform().SetPosition(points.front());
    trail->transform().localEulerAngles = glm::vec3(0.f);
    eng::ParticleSystem* particles = trail->GetComponentInChildren<eng::ParticleSystem>(true);
    if (particles) {
      particles->startColor = color;
      // Twice the pass, so a particle emitted at the first cell is still alive when the trail
      // reaches the last.
      particles->startLifetime = eng::FloatRange(2.f * pass);
    }
    eng::tw::Value(0.f, 1.f, pass, [trail, points](float u) { trail->transform().SetPosition(AlongPath(points, u)); })
        .SetTarget(trail)
        .SetLoops(-1, eng::LoopType::Restart)
        .OnStepComplete([trail, particles, first = points.front()] {
          // Emission stops around the jump back to the first cell and resumes there for the next
          // pass.
          if (particles) particles->Stop();
          trail->transform().SetPosition(first);
          if (particles) particles->Play();
        });
  }
  // The entry is added even when no trail was made; Release finds it by pair and checks the
  // reference before destroying.
  hintEffectList.emplace_back(trail ? trail->ref() : eng::Ref<eng::Object>(), std::move(path), pair);

  if (eng::Object* spark = eng::Instantiate(host_->Prefab(BoardPrefab::ParticleHintStart), nullptr)) {
    spark->transform().SetPosition(effectBeginPos);
    const glm::vec3 target = points.front();
    // Flight time grows with distance, which keeps the average speed the same: 400 units take 0.6
    // seconds.
    const float flight = glm::distance(effectBeginPos, target) * kSparkSecondsPerUnit;
    // Fetched now and captured by value, so the landing callback needs neither the board nor its
    // host.
    eng::Template twinkle = host_->Prefab(BoardPrefab::ParticleHintTwincle);
    eng::tw::Move(spark, target, flight).OnComplete([spark, target, twinkle] {
      eng::tw::DelayedCall(kSparkLinger, [spark] { eng::Destroy(spark); }).SetTarget(spark);
      if (eng::Object* sparkle = eng::Instantiate(twinkle, nullptr)) sparkle->transform().SetPosition(target);
    });
  }
  return true;
}
