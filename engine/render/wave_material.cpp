/*
 * Moves a mesh's vertices along a sine while it is drawn, and maps property names onto the values
 * behind that look. Enabling the component copies texture and colour to the MeshRenderer and
 * installs a closure that reads `wave` on each call, so setFloat takes effect without a push.
 * setTexture and setColor have to copy their value across themselves when the component is live.
 * Disabling removes the closure but leaves sprite and colour on the renderer.
 */
#include "engine/render/wave_material.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// With the default settings, uv (0.5, 1) and t = 0: hold is 1, phase is 10 * 0.5 = 5, and the
// offset 0.03 * sin(5) lowers rest.y by about 0.029.
Vec3 waveDisplaced(const WaveSettings& wave, Vec3 rest, Vec2 uv, double t) {
  const bool vertical = wave.direction < 0.5f;
  float hold = 1;
  // The settings are floats, so the side is rounded first: 2.6 counts as 3. A number outside 1 to
  // 4 keeps hold at 1.
  switch (static_cast<int>(std::lround(wave.staticSide))) {
    case 1: hold = 1 - uv.y; break;  // top
    case 2: hold = 1 - uv.x; break;  // right
    case 3: hold = uv.y; break;      // bottom
    case 4: hold = uv.x; break;      // left
    default: break;                  // none
  }
  const double along = vertical ? uv.x : uv.y;
  // Worked out in double and narrowed after the sine, so a long game time does not coarsen the
  // motion.
  const double phase = wave.frequency * along - 2 * std::numbers::pi * wave.speed * t;
  const float offset = wave.force * static_cast<float>(std::sin(phase)) * hold;
  if (vertical) rest.y += offset;
  else rest.x += offset;
  return rest;
}

void WaveMaterial::describe(TypeBuilder<WaveMaterial>& t) {
  t.field("materialName", &WaveMaterial::materialName)
      .field("texture", &WaveMaterial::texture)
      .field("color", &WaveMaterial::color);
}
ENGINE_REGISTER(WaveMaterial)

float* WaveMaterial::slot(std::string_view property) {
  if (property == "_WaveDirection") return &wave.direction;
  if (property == "_StaticSide") return &wave.staticSide;
  if (property == "_WaveFrequency") return &wave.frequency;
  if (property == "_WaveForce") return &wave.force;
  if (property == "_WaveSpeed") return &wave.speed;
  return nullptr;
}

void WaveMaterial::setTexture(std::string_view property, SpriteRef value) {
  if (property != "_MainTex") {
    log::error("WaveMaterial: no texture property \"" + std::string(property) + "\"");
    return;
  }
  texture = std::move(value);
  // When not live, just the field changes; attach(true) hands it over on enabling.
  if (Ref<MeshRenderer> mr = object().get<MeshRenderer>(); mr && isLive()) mr->sprite = texture;
}

void WaveMaterial::setColor(std::string_view property, Color value) {
  if (property != "_Color") {
    log::error("WaveMaterial: no colour property \"" + std::string(property) + "\"");
    return;
  }
  color = value;
  if (Ref<MeshRenderer> mr = object().get<MeshRenderer>(); mr && isLive()) mr->color = color;
}

void WaveMaterial::setFloat(std::string_view property, float value) {
  if (float* p = slot(property)) *p = value;
  else log::error("WaveMaterial: no number property \"" + std::string(property) + "\"");
}

float WaveMaterial::getFloat(std::string_view property) const {
  // slot() just finds an address and changes nothing, so casting const away here is harmless.
  if (const float* p = const_cast<WaveMaterial*>(this)->slot(property)) return *p;
  log::error("WaveMaterial: no number property \"" + std::string(property) + "\"");
  return 0;
}

void WaveMaterial::attach(bool on) {
  Ref<MeshRenderer> mr = object().get<MeshRenderer>();
  if (!mr) {
    if (on) log::error("WaveMaterial: " + object().path() + " has no MeshRenderer to draw with");
    return;
  }
  if (!on) {
    mr->vertexShaper = nullptr;
    return;
  }
  mr->sprite = texture;
  mr->color = color;
  // The renderer and this material live on one object; the shaper goes when this is disabled.
  mr->vertexShaper = [this](Vec3 rest, Vec2 uv) { return waveDisplaced(wave, rest, uv, time().gameTime); };
}

void WaveMaterial::onEnable() { attach(true); }
void WaveMaterial::onDisable() { attach(false); }

}  // namespace engine
