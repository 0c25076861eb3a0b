// Particle templates of the board: linked burst, hint trail, spark and sparkle, and the cell's own effects.
#include <functional>

#include "core/board_template_parts.h"
#include "core/board_templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/particle_system.h"

namespace {

using Setup = std::function<void(eng::ParticleSystem&)>;

// Built inactive so the system is configured before it wakes and plays.
eng::Object* BuildParticles(eng::Object* parent, const std::string& name, const Setup& setup) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->SetActive(false);
  auto* ps = o->AddComponent<eng::ParticleSystem>();
  setup(*ps);
  o->SetActive(true);
  return o;
}

eng::Template ParticleTemplate(const std::string& name, Setup setup) {
  // Name and setup are captured by value, so the template can be used long after this call
  // returns; each object built from it runs the setup again on its own system.
  return {name, [name, setup](eng::Object* parent) { return BuildParticles(parent, name, setup); }};
}

// A one-off burst that removes its object when its last particle is gone.
Setup Burst(const char* texture, int count, eng::FloatRange lifetime, eng::FloatRange speed, eng::FloatRange size) {
  // The capture copies the texture pointer, not its text, so the string must outlive the returned
  // setup; the callers here pass literals.
  return [=](eng::ParticleSystem& ps) {
    ps.texture = texture;
    ps.looping = false;
    // As long as the longest-lived particle, so the 0.5 to 0.9 range of the finish effect gives
    // 0.9.
    ps.duration = lifetime.max;
    // No steady emission: the particles come from the single burst at time 0.
    ps.rateOverTime = 0.f;
    ps.bursts = {eng::ParticleBurst{0.f, count, 1, 0.01f}};
    ps.shape = eng::ParticleSystem::Shape::Point;
    ps.startLifetime = lifetime;
    ps.startSpeed = speed;
    ps.startSize = size;
    ps.FadeOutOverLifetime();
    ps.stopAction = eng::ParticleSystem::StopAction::Destroy;
  };
}

// A glowing stream left behind a moving emitter; its owner removes it.
Setup Stream(float rate, eng::FloatRange lifetime, eng::FloatRange size) {
  return [=](eng::ParticleSystem& ps) {
    ps.texture = "Sprites/particle_glow";
    // Loops and sets no stop action, unlike Burst, so whoever spawns a stream has to destroy its
    // object.
    ps.looping = true;
    ps.duration = 1.f;
    ps.rateOverTime = rate;
    ps.shape = eng::ParticleSystem::Shape::Circle;
    ps.radius = 6.f;
    ps.startLifetime = lifetime;
    ps.startSpeed = eng::FloatRange(0.f, 12.f);
    ps.startSize = size;
    // Particles stay where they were emitted while the emitter moves on, which is what forms the
    // trail; in the emitter's own space they would travel with it.
    ps.simulationSpace = eng::ParticleSystem::Space::World;
    ps.FadeOutOverLifetime();
    // Each particle shrinks to 30% of its starting size, so one of 32 ends at 9.6.
    ps.sizeOverLifetime.keys = {{0.f, 1.f}, {1.f, 0.3f}};
  };
}

}  // namespace

namespace board_parts {

eng::Template CellStartEffectTemplate() {
  return ParticleTemplate("StartEffect", [](eng::ParticleSystem& ps) {
    // Burst only returns a setup, so it is called at once on this system and the size curve is
    // added on top. One particle with zero speed gives a ring that stays in place and grows from
    // 120 * 0.4 = 48 to 120 * 1.6 = 192.
    Burst("Sprites/particle_ring", 1, {0.45f, 0.45f}, {0.f, 0.f}, {120.f, 120.f})(ps);
    ps.sizeOverLifetime.keys = {{0.f, 0.4f}, {1.f, 1.6f}};
  });
}

eng::Template CellFinishEffectTemplate() {
  return ParticleTemplate("FinishEffect",
                          Burst("Sprites/particle_star", 12, {0.5f, 0.9f}, {120.f, 320.f}, {24.f, 44.f}));
}

}  // namespace board_parts

void RegisterBoardEffectTemplates(const BoardTemplateSink& put) {
  put(BoardPrefab::ParticleLinked,
      ParticleTemplate("Linked", Burst("Sprites/particle_spark", 24, {0.35f, 0.7f}, {150.f, 380.f}, {12.f, 26.f})));
  // At 60 particles per unit of time, each living for 1, about 60 are alive once the stream is
  // steady. The start stream below emits faster but its particles live at most 0.45, so it holds
  // about 40 at most and leaves a shorter trail.
  put(BoardPrefab::ParticleHint, ParticleTemplate("Hint", Stream(60.f, {1.f, 1.f}, {18.f, 32.f})));
  put(BoardPrefab::ParticleHintStart,
           ParticleTemplate("HintStart", Stream(90.f, {0.25f, 0.45f}, {26.f, 42.f})));
  put(BoardPrefab::ParticleHintTwincle,
      ParticleTemplate("HintTwincle", Burst("Sprites/particle_star", 16, {0.4f, 0.8f}, {60.f, 180.f}, {18.f, 34.f})));
}
