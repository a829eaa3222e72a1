/*
 * Converts between screen pixels and world units for an orthographic camera, loads its viewport
 * from JSON and tracks the enabled cameras. Both conversions rest on viewSize, which takes its
 * width from aspect, and each undoes the other at z = 0, so a change to one must be mirrored in
 * the other. onEnable and onDisable maintain the list that all and main read.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"

namespace engine {

template <>
struct FieldCodec<Rect> {
  static constexpr bool supported = true;
  static const char* typeName() { return "Rect"; }
  static void load(Rect& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 4) {
      ctx.error("a rectangle [x, y, width, height]");
      return;
    }
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
      if (!j[i].is_number()) {
        ctx.error("a rectangle [x, y, width, height]");
        return;
      }
      v[i] = j[i].get<float>();
    }
    // Assigned only once all four entries have passed, so a bad array leaves out as it was.
    out = {v[0], v[1], v[2], v[3]};
  }
  // Nothing to do: a Rect holds four floats and no object ids.
  static void remap(Rect&, const RemapTable&) {}
};

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("orthographicSize", &Camera::orthographicSize)
      .field("viewport", &Camera::viewport)
      .field("background", &Camera::background)
      .field("depth", &Camera::depth);
}
ENGINE_REGISTER(Camera)

float Camera::aspect(Vec2 screen) const {
  float w = viewport.width * screen.x, h = viewport.height * screen.y;
  return h > 0 ? w / h : 1.0f;
}

Vec2 Camera::viewSize(Vec2 screen) const {
  return {orthographicSize * 2 * aspect(screen), orthographicSize * 2};
}

Vec3 Camera::screenToWorld(Vec2 screen, Vec2 size) const {
  // Fraction of the viewport, 0..1 (may fall outside for points beyond it).
  float vx = (screen.x / size.x - viewport.x) / (viewport.width == 0 ? 1 : viewport.width);
  float vy = (screen.y / size.y - viewport.y) / (viewport.height == 0 ? 1 : viewport.height);
  // At 1280x720 with orthographicSize 3.6 and the full viewport the view is 12.8 by 7.2, so pixel
  // (960, 360) has vx 0.75 and vy 0.5 and lies 3.2 units right of the camera.
  Vec2 view = viewSize(size);
  Vec3 c = object().position();
  return {c.x + (vx - 0.5f) * view.x, c.y + (vy - 0.5f) * view.y, 0};
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 size) const {
  Vec2 view = viewSize(size);
  Vec3 c = object().position();
  float vx = (world.x - c.x) / view.x + 0.5f;
  float vy = (world.y - c.y) / view.y + 0.5f;
  return {(vx * viewport.width + viewport.x) * size.x, (vy * viewport.height + viewport.y) * size.y};
}

namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

const std::vector<Camera*>& Camera::all() { return cameras(); }
void Camera::onEnable() { cameras().push_back(this); }
void Camera::onDisable() { std::erase(cameras(), this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : cameras()) {
    if (!c->object().alive()) continue;  // a camera of another engine
    if (c->hasTag("MainCamera")) return c;
    // Only the fallback: the loop goes on, since a tagged camera wins wherever it stands in the
    // list.
    if (!first) first = c;
  }
  return first;
}

}  // namespace engine
