#pragma once
// WaveMaterial ("WaveMaterial"): the material the shader name "Custom/WavySprite" stands for. On
// the object of a MeshRenderer it draws that mesh with `texture` times `color` and moves each
// vertex at draw time (the renderer's lists keep the mesh at rest):
//
//   phase  = waveFrequency * along - 2 pi * waveSpeed * t      (t: game time, s)
//   offset = waveForce * sin(phase) * hold                      (local units)
//
// `_WaveDirection` 0 (vertical): the picture moves up and down, `along` = the vertex's u;
// 1 (horizontal): it moves side to side, `along` = v. `hold` is how far the vertex lies from the
// edge that stays still, in texture coordinates: `_StaticSide` 1 top (1 - v), 2 right (1 - u),
// 3 bottom (v), 4 left (u), 0 none (1 everywhere). So waveSpeed is in waves per second and the
// still edge never moves. At time scale 0 the picture freezes.
//
// Properties by the shader's names: "_MainTex" (setTexture), "_Color" (setColor),
// "_WaveDirection", "_StaticSide", "_WaveFrequency", "_WaveForce", "_WaveSpeed" (setFloat). An
// unknown name logs one line and changes nothing.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace engine {

class MeshRenderer;

// The seven numbers a wave is made from (texture and colour aside).
struct WaveSettings {
  float direction = 0;   // 0 vertical, 1 horizontal
  float staticSide = 3;  // 0 none, 1 top, 2 right, 3 bottom, 4 left
  float frequency = 10;
  float force = 0.03f;
  float speed = 1;
};

// Where a vertex at rest `rest` with texture coordinate `uv` is drawn at game time `t`.
Vec3 waveDisplaced(const WaveSettings& wave, Vec3 rest, Vec2 uv, double t);

class WaveMaterial : public Component {
  ENGINE_COMPONENT(WaveMaterial)
 public:
  static constexpr std::string_view kShaderName = "Custom/WavySprite";

  std::string materialName;
  SpriteRef texture;  // "_MainTex"; null = plain white
  Color color = Color::white();  // "_Color"
  WaveSettings wave;

  void setTexture(std::string_view property, SpriteRef value);
  void setColor(std::string_view property, Color value);
  void setFloat(std::string_view property, float value);
  // The named number (0 with one log line for an unknown name).
  float getFloat(std::string_view property) const;

  // Hands texture, colour and the vertex wave to the object's MeshRenderer while enabled.
  void onEnable() override;
  void onDisable() override;

 private:
  void attach(bool on);
  float* slot(std::string_view property);
};

}  // namespace engine
