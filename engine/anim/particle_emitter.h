#pragma once
// ParticleEmitter ("ParticleEmitter"): small pictures that fly out of a point, live a while and
// fade, for sparkles, pops and confetti. Particles live in world space: once out, they do not
// follow the emitter. Advanced in the frame's late phase with the game delta (anim_system.h), so a
// time scale of 0 freezes them; drawn through the render system as one batch per emitter.
// Random choices come from engine::random, so a fixed seed repeats a run exactly.
//
// An emission cycle lasts `duration` seconds: it begins with `burstCount` particles at once and
// emits `rate` more per second while it runs; with `loop` a new cycle (and burst) follows.
// - play(): starts a new cycle where the object stands now: the burst comes out at the object's
//   world position at the time of the call, in the next late phase (two calls in one frame give
//   one burst, from the last call's position); later particles come from wherever it is then.
//   Particles already out go on.
// - stop(): no more emission; the particles out finish their lives. clear(): removes them.
// - isPlaying(): true while a cycle runs or any particle is alive.
// - Deactivating the object or disabling the component stops it and clears its particles;
//   with playOnEnable it plays each time it becomes active and enabled.
//
// Scene data: {"type": "ParticleEmitter", "preset": "StarSparkle"} takes a ready-made effect:
//   "StarSparkle"  a few twinkling stars around the spot
//   "Burst"        a quick radial pop of coloured dots
//   "Celebration"  confetti falling across the whole 12.8 x 7.2 view for about three seconds
//                  (place the emitter at the centre of the view)
// Any field given as well overrides the preset's value for it, in whatever order the two appear.
// Fields (world units, seconds, degrees): burstCount, rate, duration, loop, lifetime,
// lifetimeVariation (0..1: a particle lives lifetime * (1 - v * random)), startSpeed,
// speedVariation, direction (0 = up, counter-clockwise, added to the object's z rotation),
// spreadAngle (width of the cone of directions; 360 = all round), emitBox ([w, h], the spawn
// rectangle), emitOffset ([x, y] from the object), startSize, sizeVariation, sizeOverLife (a curve
// over life 0..1 multiplying the size), startColor and endColor (colour over life, lerped),
// palette (colours; each particle's tint is one of them at random), gravity (units/s^2 downward),
// drag (share of the speed lost per second), spin (largest turn rate, either way, degrees/s),
// sprite (a picture; null uses `shape`: "dot", "star" or "square"), playOnEnable, maxParticles,
// sortingLayer, order.
#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/curve.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite.h"

namespace engine {

// A setting that remembers whether it was given (by scene data or code), so a preset only fills
// the settings nobody chose. Reads as its value; assigning marks it given.
template <class T>
struct Setting {
  T value{};
  bool given = false;
  Setting() = default;
  Setting(T v) : value(std::move(v)) {}  // NOLINT: a default value, not given
  Setting& operator=(T v) {
    value = std::move(v);
    given = true;
    return *this;
  }
  operator const T&() const { return value; }  // NOLINT
  const T& get() const { return value; }
};

class ParticleEmitter : public Component, public LateTicked, public Drawable {
  ENGINE_COMPONENT(ParticleEmitter)

  struct Particle {
    Vec2 position;  // world units
    Vec2 velocity;  // world units per second
    float age = 0;  // seconds
    float life = 1; // seconds it lives
    float size = 0; // world units at full size
    float rotation = 0;  // degrees
    float spinRate = 0;  // degrees per second
    Color tint = Color::white();
  };

  Setting<int> burstCount{10};
  Setting<float> rate{0};
  Setting<float> duration{1};
  Setting<bool> loop{false};
  Setting<float> lifetime{1};
  Setting<float> lifetimeVariation{0};
  Setting<float> startSpeed{2};
  Setting<float> speedVariation{0};
  Setting<float> direction{0};
  Setting<float> spreadAngle{360};
  Setting<Vec2> emitBox{Vec2{0, 0}};
  Setting<Vec2> emitOffset{Vec2{0, 0}};
  Setting<float> startSize{0.2f};
  Setting<float> sizeVariation{0};
  Setting<Curve> sizeOverLife{Curve::constant(1)};
  Setting<Color> startColor{Color::white()};
  Setting<Color> endColor{Color::white()};
  Setting<std::vector<Color>> palette{};
  Setting<float> gravity{0};
  Setting<float> drag{0};
  Setting<float> spin{0};
  Setting<SpriteRef> sprite{};
  Setting<std::string> shape{std::string("dot")};
  Setting<bool> playOnEnable{true};
  Setting<int> maxParticles{500};
  Setting<SortingLayer> sortingLayer{SortingLayer{}};
  Setting<int> order{0};

  // Fills every setting not given with the named preset's value; an unknown name logs one line.
  void setPreset(const std::string& presetName);
  const std::string& preset() const { return preset_; }

  void play();
  void stop();
  void clear();
  bool isPlaying() const { return emitting_ || burstPending_ || !particles_.empty(); }
  // True while a cycle runs (emission not over).
  bool isEmitting() const { return emitting_ || burstPending_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // The live particles (transient: valid until the next late phase).
  const std::vector<Particle>& particles() const { return particles_; }

  void Play() { play(); }
  void Stop() { stop(); }
  void Clear() { clear(); }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void lateTick(float deltaSeconds) override;
  ObjectId drawableObject() const override { return objectId(); }
  void draw(DrawList& list) override;

 private:
  void emit(int count, Vec3 origin, float angleDegrees);
  std::string preset_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool burstPending_ = false;
  Vec3 burstOrigin_{};
  float burstAngle_ = 0;
  float cycleTime_ = 0;
  float rateCarry_ = 0;  // fractional particles owed by `rate`
  bool drawing_ = false;
  std::vector<Vertex> drawVertices_;  // scratch of draw()
  std::vector<std::uint32_t> drawIndices_;
};

}  // namespace engine
