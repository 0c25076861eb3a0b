// ParticleSystem: playback state, emission and simulation.
#include "engine/pacing.h"
#include "engine/ui/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/random.h"
#include "engine/time.h"

namespace eng {

// Runs a particle system over time and evaluates its ranges and curves. Update hands a time step
// to Simulate, which ages and moves the live particles, spends the step on emission through
// EmitDue, Emit and SpawnOne, and lets CheckStopped run the stop action. Play resets the cycle
// state that timed emission depends on, while Emit also works without it. The particle list is
// shared by these steps and keeps no fixed order.
float FloatRange::Pick() const { return max > min ? Random::Range(min, max) : min; }

float FloatCurve::Evaluate(float t) const {
  if (keys.empty()) return 1.f;
  if (t <= keys.front().first) return keys.front().second;
  // The first segment ending at or after t is used: keys (0, 1) and (1, 0) give 0.75 at t = 0.25.
  // Where two keys share a time, that exact t yields the earlier value and anything later starts
  // from the second.
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    if (t <= keys[i + 1].first) {
      float span = keys[i + 1].first - keys[i].first;
      float u = span > 0 ? (t - keys[i].first) / span : 1.f;
      return keys[i].second + (keys[i + 1].second - keys[i].second) * u;
    }
  return keys.back().second;
}

Color ColorCurve::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    if (t <= keys[i + 1].first) {
      float span = keys[i + 1].first - keys[i].first;
      return Lerp(keys[i].second, keys[i + 1].second, span > 0 ? (t - keys[i].first) / span : 1.f);
    }
  return keys.back().second;
}

void ParticleSystem::FadeOutOverLifetime() {
  colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color::White().WithAlpha(0.f)}};
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  // Ignored while emitting. After Stop, or once a one-shot has ended its emission, the cycle
  // restarts and particles still alive are kept.
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  aliveSincePlay_ = true;
  time_ = 0.f;
  emitCarry_ = 0.f;
  delayLeft_ = std::max(startDelay.Pick(), 0.f);
  burstFired_.assign(bursts.size(), 0);
}

void ParticleSystem::Stop() {
  // The pending stop action is not cancelled: it runs in a later Simulate, once the remaining
  // particles have died.
  emitting_ = false;
  playing_ = false;
}

void ParticleSystem::StopAndClear() {
  Stop();
  Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // Particles over the cap are dropped, not queued for later; a zero or negative count does
  // nothing.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0); ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  glm::vec2 pos(0.f), dir(0.f, 1.f);
  switch (shape) {
    case Shape::Point: {
      float a = Random::Range(0.f, 2.f * std::numbers::pi_v<float>);
      dir = {std::cos(a), std::sin(a)};
      break;
    }
    case Shape::Circle: {
      float a = Random::Range(0.f, 2.f * std::numbers::pi_v<float>);
      dir = {std::cos(a), std::sin(a)};
      // The square root spreads particles evenly over the area: a draw of 0.25 lands at half the
      // radius, and that inner circle holds a quarter of the area.
      pos = dir * (radius * std::sqrt(Random::value()));
      break;
    }
    case Shape::Cone: {
      float a = glm::radians(Random::Range(-angle, angle));
      dir = {-std::sin(a), std::cos(a)};
      pos = {Random::Range(-radius, radius), 0.f};
      break;
    }
  }
  Particle p;
  p.position = pos;
  p.velocity = dir * startSpeed.Pick();
  p.age = 0.f;
  // The floor keeps age / lifetime finite when the quad is built.
  p.lifetime = std::max(startLifetime.Pick(), 1e-4f);
  p.size = std::max(startSize.Pick(), 0.f);
  p.rotation = startRotation.Pick();
  p.color = startColor;
  if (simulationSpace == Space::World) {
    // Emitted in the emitter's frame, then simulated in the world's.
    const glm::mat4 world = transform().WorldMatrix();
    // w = 1 includes the emitter's translation; the velocity below uses w = 0, so it is only
    // rotated and scaled.
    p.position = glm::vec2(world * glm::vec4(p.position, 0.f, 1.f));
    p.velocity = glm::vec2(world * glm::vec4(p.velocity, 0.f, 0.f));
    p.rotation += transform().worldRotationZ();
    p.size *= std::abs(transform().lossyScale().y);
  }
  particles_.push_back(p);
  aliveSincePlay_ = true;
}

// Emission for the cycle time span [from, to) (to with a rounding allowance).
void ParticleSystem::EmitDue(float from, float to) {
  if (rateOverTime > 0) {
    // The fraction left over waits for later steps: at 10 a second and steps of 0.016 s, the
    // seventh step reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += (to - from) * rateOverTime;
    // Frame deltas carry rounding: 60 a second at 60 fps is one a frame, not "almost one".
    int n = static_cast<int>(emitCarry_ + 1e-3f);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  // Bursts may be set up after Play (playOnAwake runs when the component is added).
  burstFired_.resize(bursts.size(), 0);
  for (size_t i = 0; i < bursts.size(); ++i) {
    const ParticleBurst& b = bursts[i];
    while (burstFired_[i] < std::max(b.cycles, 1)) {
      const float at = b.time + static_cast<float>(burstFired_[i]) * std::max(b.interval, 0.f);
      // A firing inside the small allowance past the end goes out now, and the counter keeps the
      // next span from repeating it.
      if (at >= to + 1e-5f) break;
      // A firing time already behind the span is counted without emitting, so a burst added late
      // does not catch up.
      if (at >= from) Emit(b.count);
      ++burstFired_[i];
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  // A one-shot burst needs its frames; an endless emitter is left to the calm rate.
  if (isAlive() && !(playing_ && looping)) Pacing::Animating();
  // Also rejects NaN. Returning here means the stop action waits while time stands still.
  if (!(dt > 0.f)) return;
  // Age and move what is alive.
  const glm::vec2 g(0.f, -gravityModifier * kGravity);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (playing_ && emitting_) {
    float step = dt;
    // Only time beyond the delay emits: 0.05 s of delay in a 0.08 s step leaves 0.03 s.
    if (delayLeft_ > 0) {
      float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    const float cycle = std::max(duration, 1e-3f);
    // Bounded: a long frame spans a few cycles at most, and rounding never stalls it.
    for (int guard = 0; step > 1e-7f && emitting_ && guard < 64; ++guard) {
      const float from = time_;
      // Spans are cut at the cycle end. With a 0.5 s looping cycle at 0.4 s, a 0.3 s step emits
      // for 0.4 to 0.5, then for 0 to 0.2.
      const float to = std::min(time_ + step, cycle);
      EmitDue(from, to);
      step -= to - from;
      time_ = to;
      if (time_ >= cycle - 1e-6f) {
        if (looping) {
          time_ = 0.f;
          burstFired_.assign(bursts.size(), 0);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // A finished one-shot counts as playing until its last particle is gone.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  CheckStopped();
}

void ParticleSystem::CheckStopped() {
  if (isAlive() || !aliveSincePlay_) return;
  // Cleared before the action runs, so a callback that calls Play can arm it again without being
  // overwritten.
  aliveSincePlay_ = false;
  switch (stopAction) {
    case StopAction::None:
      break;
    case StopAction::Destroy:
      Destroy(object());
      break;
    case StopAction::Disable:
      object()->SetActive(false);
      break;
    case StopAction::Callback:
      if (onStopped) onStopped();
      break;
  }
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace eng
