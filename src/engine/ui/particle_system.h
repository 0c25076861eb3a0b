// A particle emitter drawn as textured quads (one mesh per system), deterministic via eng::Random.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace eng {

// A value picked uniformly in [min, max] for each particle.
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick() const;
};

// Piecewise-linear curves over a particle's life (t 0..1), used for size and colour.
struct FloatCurve {
  std::vector<std::pair<float, float>> keys;  // (t, value), t ascending
  float Evaluate(float t) const;              // 1 when empty
};
struct ColorCurve {
  std::vector<std::pair<float, Color>> keys;
  Color Evaluate(float t) const;  // white when empty
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
  int cycles = 1;  // how many times it fires (each cycle of a looping system)
  float interval = 0.01f;
};

// Particles move in the 2D plane. Directions: Point sends particles every way;
// Circle spawns inside `radius` and moves outward; Cone spawns on a line of
// width 2 * radius along local x and moves within `angle` degrees of local +y.
class ParticleSystem : public Graphic {
 public:
  enum class Shape { Point, Circle, Cone };
  enum class Space { Local, World };
  enum class StopAction { None, Destroy, Disable, Callback };

  ParticleSystem() { raycastTarget = false; }

  // Main.
  float duration = 5.f;
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startDelay{0.f};
  FloatRange startLifetime{5.f};
  FloatRange startSpeed{100.f};   // canvas units per second
  FloatRange startSize{20.f};     // canvas units
  FloatRange startRotation{0.f};  // degrees
  Color startColor = Color::White();
  // Acceleration is gravityModifier * kGravity downwards (100 canvas units to the metre).
  float gravityModifier = 0.f;
  static constexpr float kGravity = 981.f;
  // World: particles stay where they were emitted when the emitter moves (trails).
  Space simulationSpace = Space::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  StopAction stopAction = StopAction::None;
  std::function<void()> onStopped;  // StopAction::Callback

  // Emission.
  float rateOverTime = 10.f;  // particles per second
  std::vector<ParticleBurst> bursts;

  // Shape.
  Shape shape = Shape::Cone;
  float radius = 0.f;
  float angle = 25.f;

  // Over lifetime (multiplied into the start values; empty curves change nothing).
  ColorCurve colorOverLifetime;
  FloatCurve sizeOverLifetime;
  // Convenience: alpha 1 -> 0 over the life.
  void FadeOutOverLifetime();

  std::string texture = "Sprites/particle_glow";

  // isPlaying: played and not stopped (a finished one-shot stays playing until its
  // last particle dies). isAlive: playing or particles left. The stop action runs
  // in the update in which an alive system goes dead.
  void Play();
  // Stops emitting (isPlaying turns false); live particles finish their lives.
  void Stop();
  // Stops emitting and removes every particle.
  void StopAndClear();
  void Clear();
  // Emits `count` particles now (capped by maxParticles).
  void Emit(int count);
  // Advances by `dt` seconds (the frame loop calls it from Update).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }

  struct Particle {
    glm::vec2 position;  // world or local units, by simulationSpace
    glm::vec2 velocity;
    float age, lifetime;
    float size, rotation;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void Update() override;
  void Populate(DrawListBuilder& out, const GraphicDrawState& state) override;
  void CollectTextures(std::vector<std::string>& out) const override {
    if (!texture.empty()) out.push_back(texture);
  }

 private:
  void SpawnOne();
  void EmitDue(float from, float to);
  void CheckStopped();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  bool aliveSincePlay_ = false;  // the stop action is due when this goes dead
  float time_ = 0.f;             // into the current cycle
  float delayLeft_ = 0.f;
  float emitCarry_ = 0.f;
  std::vector<int> burstFired_;
};

}  // namespace eng
