#include "engine/anim/particle_presets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/anim/particle_emitter.h"

namespace engine {

namespace {

template <class T, class V>
void fill(Setting<T>& s, V value) {
  if (!s.given) s.value = T(value);
}

// A bright, friendly set of confetti and pop colours.
std::vector<Color> partyColours() {
  return {{0.96f, 0.36f, 0.36f, 1}, {1.00f, 0.65f, 0.25f, 1}, {1.00f, 0.86f, 0.30f, 1}, {0.45f, 0.82f, 0.45f, 1},
          {0.35f, 0.68f, 0.96f, 1}, {0.78f, 0.52f, 0.95f, 1}, {1.00f, 0.55f, 0.78f, 1}};
}

Curve curve(std::initializer_list<Keyframe> keys) { return Curve(std::vector<Keyframe>(keys)); }

void starSparkle(ParticleEmitter& e) {
  fill(e.burstCount, 7);
  fill(e.rate, 0.0f);
  fill(e.duration, 0.6f);
  fill(e.loop, false);
  fill(e.lifetime, 0.9f);
  fill(e.lifetimeVariation, 0.3f);
  fill(e.startSpeed, 1.4f);
  fill(e.speedVariation, 0.6f);
  fill(e.spreadAngle, 360.0f);
  fill(e.emitBox, Vec2{0.4f, 0.4f});
  fill(e.startSize, 0.45f);
  fill(e.sizeVariation, 0.4f);
  // Grow, dim, flare again and vanish: a twinkle.
  fill(e.sizeOverLife, curve({{0, 0, KeyMode::Smooth}, {0.25f, 1, KeyMode::Smooth}, {0.55f, 0.45f, KeyMode::Smooth},
                              {0.8f, 1, KeyMode::Smooth}, {1, 0, KeyMode::Smooth}}));
  fill(e.startColor, Color{1, 0.93f, 0.55f, 1});
  fill(e.endColor, Color{1, 1, 1, 0.7f});
  fill(e.gravity, 0.0f);
  fill(e.drag, 1.5f);
  fill(e.spin, 120.0f);
  fill(e.shape, std::string("star"));
  fill(e.sortingLayer, SortingLayer{1});
}

void burst(ParticleEmitter& e) {
  fill(e.burstCount, 28);
  fill(e.rate, 0.0f);
  fill(e.duration, 0.3f);
  fill(e.loop, false);
  fill(e.lifetime, 0.6f);
  fill(e.lifetimeVariation, 0.3f);
  fill(e.startSpeed, 4.5f);
  fill(e.speedVariation, 0.4f);
  fill(e.spreadAngle, 360.0f);
  fill(e.startSize, 0.16f);
  fill(e.sizeVariation, 0.3f);
  fill(e.sizeOverLife, curve({{0, 1}, {1, 0.2f}}));
  fill(e.startColor, Color::white());
  fill(e.endColor, Color{1, 1, 1, 0});
  fill(e.palette, partyColours());
  fill(e.gravity, 3.0f);
  fill(e.drag, 2.0f);
  fill(e.shape, std::string("dot"));
  fill(e.sortingLayer, SortingLayer{1});
}

void celebration(ParticleEmitter& e) {
  // Confetti starts just above the top edge of a 12.8 x 7.2 view centred on the emitter and
  // falls through all of it; the last pieces leave the bottom a little after the rain stops.
  fill(e.burstCount, 40);
  fill(e.rate, 55.0f);
  fill(e.duration, 3.0f);
  fill(e.loop, false);
  fill(e.lifetime, 4.5f);
  fill(e.lifetimeVariation, 0.2f);
  fill(e.startSpeed, 1.5f);
  fill(e.speedVariation, 0.5f);
  fill(e.direction, 180.0f);
  fill(e.spreadAngle, 50.0f);
  fill(e.emitBox, Vec2{13.2f, 0.4f});
  fill(e.emitOffset, Vec2{0, 3.9f});
  fill(e.startSize, 0.2f);
  fill(e.sizeVariation, 0.3f);
  fill(e.sizeOverLife, Curve::constant(1));
  fill(e.startColor, Color::white());
  fill(e.endColor, Color{1, 1, 1, 0.8f});
  fill(e.palette, partyColours());
  fill(e.gravity, 1.5f);  // with the drag, pieces settle near 3.75 units/s: 2 to 3 s top to bottom
  fill(e.drag, 0.4f);
  fill(e.spin, 400.0f);
  fill(e.shape, std::string("square"));
  fill(e.maxParticles, 600);
  fill(e.sortingLayer, SortingLayer{1});
}

// A white picture whose alpha is coverage(x, y) for x, y in -1..1.
template <class F>
SpriteRef makeShape(const char* name, int px, F coverage) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(px * px * 4), 255);
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(px) * 2 - 1;
      const float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(px) * 2;
      const float a = std::clamp(coverage(u, v), 0.0f, 1.0f);
      rgba[static_cast<std::size_t>((y * px + x) * 4 + 3)] = static_cast<std::uint8_t>(a * 255 + 0.5f);
    }
  return spriteFromPixels(name, px, px, rgba, Vec2{1, 1});
}

float dotCoverage(float u, float v) {
  const float r = std::sqrt(u * u + v * v);
  return (1 - r) * 3;  // solid middle, soft rim
}

float starCoverage(float u, float v) {
  // Distance to the edge of a five-pointed star in polar form, softened over a pixel or two.
  const float r = std::sqrt(u * u + v * v);
  const float kPi = 3.14159265f;
  float a = std::atan2(u, v);  // 0 at the top point
  const float sector = 2 * kPi / 5;
  a = std::fmod(std::fabs(a), sector);
  if (a > sector / 2) a = sector - a;
  const float outer = 0.95f, inner = 0.42f;
  const float edge = inner + (outer - inner) * (1 - a / (sector / 2));
  return (edge - r) * 12;
}

}  // namespace

bool applyParticlePreset(ParticleEmitter& emitter, std::string_view presetName) {
  if (presetName == "StarSparkle") starSparkle(emitter);
  else if (presetName == "Burst") burst(emitter);
  else if (presetName == "Celebration") celebration(emitter);
  else return false;
  return true;
}

SpriteRef particleShape(std::string_view shape) {
  static const SpriteRef dot = makeShape("particle-dot", 32, dotCoverage);
  static const SpriteRef star = makeShape("particle-star", 48, starCoverage);
  if (shape == "dot") return dot;
  if (shape == "star") return star;
  if (shape == "square") return nullptr;  // plain white: no texture needed
  return nullptr;
}

}  // namespace engine
