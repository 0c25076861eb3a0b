// ParticleSystem: emission, simulation and stop actions.
#include "engine/ui/particle_system.h"

namespace eng {

float FloatRange::Pick() const { return min; }
float FloatCurve::Evaluate(float) const { return 1.f; }
Color ColorCurve::Evaluate(float) const { return Color::White(); }
void ParticleSystem::FadeOutOverLifetime() {}
void ParticleSystem::Play() {}
void ParticleSystem::Stop() {}
void ParticleSystem::StopAndClear() {}
void ParticleSystem::Clear() {}
void ParticleSystem::Emit(int) {}
void ParticleSystem::Simulate(float) {}
void ParticleSystem::Awake() {}
void ParticleSystem::Update() {}
void ParticleSystem::Populate(DrawListBuilder&, const GraphicDrawState&) {}

}  // namespace eng
