// ParticleSystem drawing: one textured quad per particle, all in one mesh.
#include <cmath>

#include "engine/ui/particle_system.h"

namespace eng {

// Builds one mesh for the whole system, with a rotated square for each live particle. A pass turns
// age into a life fraction, applies the size and colour curves to the start values, then tints the
// result; the particles themselves are only read.
void ParticleSystem::Populate(DrawListBuilder& out, const GraphicDrawState& s) {
  if (particles_.empty()) return;
  DrawMesh& mesh = out.AddMesh(texture, s.clip);
  mesh.vertices.reserve(particles_.size() * 4);
  mesh.indices.reserve(particles_.size() * 6);
  const bool local = simulationSpace == Space::Local;
  const bool sizeCurve = !sizeOverLifetime.keys.empty(), colorCurve = !colorOverLifetime.keys.empty();
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    const float half = 0.5f * p.size * (sizeCurve ? sizeOverLifetime.Evaluate(t) : 1.f);
    Color c = p.color;
    if (colorCurve) {
      const Color k = colorOverLifetime.Evaluate(t);
      c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    c = Shade({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a}, s.alpha);
    const float a = glm::radians(p.rotation);
    // ay is ax turned by 90 degrees, so the corners stay square at every rotation.
    const glm::vec2 ax = glm::vec2(std::cos(a), std::sin(a)) * half, ay(-ax.y, ax.x);
    glm::vec2 pos[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay, p.position - ax + ay};
    // World-space particles were put through the emitter's matrix at spawn, so a second transform
    // here would displace them.
    if (local)
      for (auto& q : pos) q = ToWorld(s.world, q);
    const Color col[4] = {c, c, c, c};
    AppendQuad(mesh, pos, uv, col);
  }
}

}  // namespace eng
