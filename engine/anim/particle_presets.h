#pragma once
// The ready-made particle effects a scene names with "preset" (particle_emitter.h), and the
// built-in particle pictures used when an emitter has no sprite. Internal to engine/anim.
#include <string_view>

#include "engine/render/sprite.h"

namespace engine {

class ParticleEmitter;

// Fills every setting of `emitter` that was not given with the preset's value. False for an
// unknown name (nothing changes).
bool applyParticlePreset(ParticleEmitter& emitter, std::string_view presetName);

// A soft round "dot", a five-pointed "star" or a plain "square" (white, tinted when drawn), made
// once in memory; nullptr for another name.
SpriteRef particleShape(std::string_view shape);

}  // namespace engine
