/*
 * Runs one emitter's particles from spawning to drawing. play() only sets flags and records where
 * the burst belongs; lateTick() then moves the particles already out, drops the expired ones and
 * spawns new ones through emit(), and draw() turns what is left into one batch of quads. These
 * steps share particles_, whose entries keep the life, size and tint chosen at birth. The other
 * settings are read afresh on each tick or draw, so changing gravity or a colour also affects
 * particles in flight.
 */
#include "engine/anim/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_codecs.h"
#include "engine/anim/particle_presets.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"

namespace engine {

// Settings read from scene data count as given, so a preset leaves them alone.
template <class T>
struct FieldCodec<Setting<T>> {
  static constexpr bool supported = FieldCodec<T>::supported;
  static const char* typeName() { return FieldCodec<T>::typeName(); }
  static void load(Setting<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    FieldCodec<T>::load(out.value, j, ctx);
    out.given = true;
  }
  // Leaves the value as it is; a T that needs remapping would have to be forwarded here.
  static void remap(Setting<T>&, const RemapTable&) {}
};

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  t.property<std::string>("preset", &ParticleEmitter::preset, &ParticleEmitter::setPreset)
      .field("burstCount", &ParticleEmitter::burstCount)
      .field("rate", &ParticleEmitter::rate)
      .field("duration", &ParticleEmitter::duration)
      .field("loop", &ParticleEmitter::loop)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("lifetimeVariation", &ParticleEmitter::lifetimeVariation)
      .field("startSpeed", &ParticleEmitter::startSpeed)
      .field("speedVariation", &ParticleEmitter::speedVariation)
      .field("direction", &ParticleEmitter::direction)
      .field("spreadAngle", &ParticleEmitter::spreadAngle)
      .field("emitBox", &ParticleEmitter::emitBox)
      .field("emitOffset", &ParticleEmitter::emitOffset)
      .field("startSize", &ParticleEmitter::startSize)
      .field("sizeVariation", &ParticleEmitter::sizeVariation)
      .field("sizeOverLife", &ParticleEmitter::sizeOverLife)
      .field("startColor", &ParticleEmitter::startColor)
      .field("endColor", &ParticleEmitter::endColor)
      .field("palette", &ParticleEmitter::palette)
      .field("gravity", &ParticleEmitter::gravity)
      .field("drag", &ParticleEmitter::drag)
      .field("spin", &ParticleEmitter::spin)
      .field("sprite", &ParticleEmitter::sprite)
      .field("shape", &ParticleEmitter::shape)
      .field("playOnEnable", &ParticleEmitter::playOnEnable)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .field("sortingLayer", &ParticleEmitter::sortingLayer)
      .field("order", &ParticleEmitter::order)
      .method("Play", &ParticleEmitter::Play)
      .method("Stop", &ParticleEmitter::Stop)
      .method("Clear", &ParticleEmitter::Clear);
}
ENGINE_REGISTER(ParticleEmitter)

namespace {
float varied(float value, float variation) {
  // variation 0.3: somewhere between 70% and 100% of the value.
  const float v = std::clamp(variation, 0.0f, 1.0f);
  return v > 0 ? value * (1 - v * random::range(0.0f, 1.0f)) : value;
}
}  // namespace

// A preset writes values without marking them given, so a later preset can replace them. An empty
// name only clears the stored name and leaves the settings as they are.
void ParticleEmitter::setPreset(const std::string& presetName) {
  preset_ = presetName;
  if (presetName.empty()) return;
  if (!applyParticlePreset(*this, presetName))
    log::error("ParticleEmitter: unknown preset '" + presetName + "' (StarSparkle, Burst or Celebration)");
}

// Restarting in mid-cycle also drops the fraction of a particle still owed by rate.
void ParticleEmitter::play() {
  SceneObject self = object();
  emitting_ = true;
  burstPending_ = true;
  burstOrigin_ = self.position();
  burstAngle_ = self.rotationDegrees().z;
  cycleTime_ = 0;
  rateCarry_ = 0;
}

// Dropping the pending burst means that play() followed by stop() before the next late phase emits
// nothing.
void ParticleEmitter::stop() {
  emitting_ = false;
  burstPending_ = false;
}

void ParticleEmitter::clear() { particles_.clear(); }

void ParticleEmitter::onCreate() {
  if (AnimSystem* s = AnimSystem::current()) s->track(*this, LateTicked::Phase::Particles);
  const std::string& s = shape.get();
  if (!sprite.get() && s != "dot" && s != "star" && s != "square")
    log::error("ParticleEmitter on " + object().path() + ": unknown shape '" + s + "' (dot, star or square)");
}

void ParticleEmitter::onEnable() {
  addDrawable(this);
  drawing_ = true;
  if (playOnEnable.get()) play();
}

// drawing_ pairs each removeDrawable() with an earlier addDrawable().
void ParticleEmitter::onDisable() {
  if (drawing_) removeDrawable(this);
  drawing_ = false;
  stop();
  clear();
}

// Spawns up to `count` particles, fewer when maxParticles is near: with 490 of 500 alive, a burst
// of 28 gives 10. The rest are dropped, not postponed. The angle turns only the direction of
// flight; emitBox and emitOffset stay aligned to the world axes.
void ParticleEmitter::emit(int count, Vec3 origin, float angleDegrees) {
  const int room = std::max(0, maxParticles.get() - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  const Vec2 box = emitBox.get();
  const Vec2 offset = emitOffset.get();
  const float half = std::clamp(spreadAngle.get(), 0.0f, 360.0f) / 2;
  const std::vector<Color>& colours = palette.get();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = {origin.x + offset.x + random::range(-box.x / 2, box.x / 2),
                  origin.y + offset.y + random::range(-box.y / 2, box.y / 2)};
    // 0 degrees points up; angles turn counter-clockwise.
    const float a = (angleDegrees + direction.get() + random::range(-half, half)) * kDegToRad;
    const float speed = varied(startSpeed.get(), speedVariation.get());
    p.velocity = {-std::sin(a) * speed, std::cos(a) * speed};
    // The floor keeps life above zero, because draw() divides age by it.
    p.life = std::max(0.01f, varied(lifetime.get(), lifetimeVariation.get()));
    p.size = varied(startSize.get(), sizeVariation.get());
    p.rotation = spin.get() != 0 ? random::range(0.0f, 360.0f) : 0.0f;
    p.spinRate = spin.get() != 0 ? random::range(-spin.get(), spin.get()) : 0.0f;
    if (!colours.empty()) p.tint = colours[static_cast<std::size_t>(random::range(0, static_cast<int>(colours.size())))];
    particles_.push_back(p);
  }
}

// Old particles move before new ones spawn, so a new particle is first drawn at age 0 in its spawn
// position.
void ParticleEmitter::lateTick(float dt) {
  // Move the particles already out, dropping those whose life is over.
  const float g = gravity.get();
  // Drag 2 with a dt of 0.1 keeps 0.8 of the velocity. The floor of 0 stops a long frame from
  // reversing the motion.
  const float keep = std::max(0.0f, 1 - drag.get() * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= g * dt;
    p.velocity = p.velocity * keep;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spinRate * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

  if (burstPending_) {
    burstPending_ = false;
    emit(burstCount.get(), burstOrigin_, burstAngle_);
    return;  // the cycle's time starts counting from the next frame
  }
  if (!emitting_) return;
  SceneObject self = object();
  const float cycle = std::max(0.0f, duration.get());
  float step = dt;
  // One frame may span several cycles. With duration 1, loop on, cycleTime_ 0.9 and a dt of 0.3,
  // the first pass uses 0.1 and starts a new cycle with its burst, and the second pass spends the
  // remaining 0.2 in it. A dt of 0 skips the loop.
  while (step > 0 && emitting_) {
    // Emit by rate up to the end of the cycle, then either start the next cycle or finish.
    const float part = std::min(step, std::max(0.0f, cycle - cycleTime_));
    rateCarry_ += std::max(0.0f, rate.get()) * part;
    // Emits whole particles and carries the fraction over: rate 55 over 0.02 s owes 1.1, so one
    // comes out and 0.1 waits. The carry also survives the turn of a cycle.
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    if (n > 0) emit(n, self.position(), self.rotationDegrees().z);
    cycleTime_ += part;
    step -= part;
    if (cycleTime_ >= cycle) {
      // A zero-length cycle must end even with loop on: each pass would use none of step, and the
      // loop would never finish.
      if (!loop.get() || cycle <= 0) {
        emitting_ = false;
      } else {
        cycleTime_ = 0;
        emit(burstCount.get(), self.position(), self.rotationDegrees().z);
      }
    }
  }
}

void ParticleEmitter::draw(DrawList& list) {
  if (particles_.empty()) return;
  // A sprite takes precedence over shape. "square" gives a null texture, which draws plain white.
  const SpriteRef texture = sprite.get() ? sprite.get() : particleShape(shape.get());
  std::vector<Vertex>& vertices = drawVertices_;  // kept between frames: drawn every frame
  std::vector<std::uint32_t>& indices = drawIndices_;
  vertices.clear();
  indices.clear();
  const Color c0 = startColor.get();
  const Color c1 = endColor.get();
  const Curve& sizeCurve = sizeOverLife.get();
  for (const Particle& p : particles_) {
    const float life = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float half = p.size * sizeCurve.sample(life) / 2;
    // A size curve at or below zero hides the particle for now; it stays alive and can grow back.
    if (half <= 0) continue;
    Color c = lerp(c0, c1, life);
    c = {c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a};
    const float a = p.rotation * kDegToRad;
    const Vec2 ax{std::cos(a) * half, std::sin(a) * half};  // the quad's half x axis
    // The half x axis turned by 90 degrees, so the quad stays square at any rotation.
    const Vec2 ay{-ax.y, ax.x};
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({p.position - ax - ay, c, {0, 0}});
    vertices.push_back({p.position + ax - ay, c, {1, 0}});
    vertices.push_back({p.position + ax + ay, c, {1, 1}});
    vertices.push_back({p.position - ax + ay, c, {0, 1}});
    // Two triangles share the quad's diagonal: the second quad, with base 4, adds 4, 5, 6 and 4,
    // 6, 7. Taking base from the vertex count keeps the indices right when particles are skipped.
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
  }
  if (indices.empty()) return;
  DrawKey key;
  key.layer = sortingLayer.get();
  key.order = order.get();
  key.depth = object().position().z;
  list.addTriangles(texture, vertices, indices, key);
}

}  // namespace engine
