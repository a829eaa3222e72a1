#include "engine/ui/graphic.h"

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void UiMesh::addQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const Color white = Color::white();
  vertices.push_back({{min.x, min.y}, white, {uvMin.x, uvMin.y}});
  vertices.push_back({{max.x, min.y}, white, {uvMax.x, uvMin.y}});
  vertices.push_back({{max.x, max.y}, white, {uvMax.x, uvMax.y}});
  vertices.push_back({{min.x, max.y}, white, {uvMin.x, uvMax.y}});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

float Graphic::effectiveAlpha() const { return color.a * groupStateOf(object()).alpha; }

Rect Graphic::rect() const {
  // A picture on the canvas object itself fills the canvas (a backdrop).
  if (Canvas* c = ui_detail::enabledComponentOn<Canvas>(objectId()); c && c->isRootCanvas()) return c->rect();
  if (auto* rt = ui_detail::componentOn<UiRect>(objectId())) return rt->rect();
  return {-50, -50, 100, 100};
}

bool Graphic::containsWorldPoint(Vec3 world) const {
  Vec2 local;
  if (!ui_detail::toLocalPoint(object(), world, local)) return false;
  const Rect r = rect();
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

namespace {
// A small white picture for graphics without one. Drawing them with no texture would leave their
// alpha to the renderer's draw blend mode, which is not blending after a camera's clear; a
// texture always blends.
const SpriteRef& whitePicture() {
  static const SpriteRef white = [] {
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    return spriteFromPixels("ui-white", 4, 4, px);
  }();
  return white;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// True for the mesh UiMesh::addQuad makes once: four corners bottom-left, bottom-right, top-right,
// top-left, one colour, the uv rectangle's corners in the same order.
bool isPlainQuad(const UiMesh& mesh) {
  static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
  for (int i = 0; i < 6; ++i)
    if (mesh.indices[i] != kQuad[i]) return false;
  const Vertex* v = mesh.vertices.data();
  auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  for (int i = 1; i < 4; ++i)
    if (!same(v[i].color, v[0].color)) return false;
  return v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
         v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x && v[1].uv.x == v[2].uv.x &&
         v[1].uv.y == v[0].uv.y && v[3].uv.x == v[0].uv.x && v[3].uv.y == v[2].uv.y;
}

// Sends the local-space mesh through the object's transform, coloured, shifted by `offset`
// local units.
void submit(DrawList& list, const DrawKey& key, const Affine& toWorld, const UiMesh& mesh, Color tint, Vec2 offset,
            std::vector<Vertex>& world) {
  world.clear();
  world.reserve(mesh.vertices.size());
  for (const Vertex& v : mesh.vertices) {
    const Vec3 p = toWorld.apply(Vec3{v.position.x + offset.x, v.position.y + offset.y, 0});
    world.push_back({p.xy(), times(v.color, tint), v.uv});
  }
  // Most graphics are one plain quad (a picture, a label, a fill). Sent as a quad, a software
  // target draws it with its own compositor, several times faster than general triangles.
  if (isPlainQuad(mesh)) {
    const Vec2 corners[4] = {world[0].position, world[1].position, world[2].position, world[3].position};
    list.addQuad(mesh.texture, corners, world[0].color, key, mesh.vertices[0].uv, mesh.vertices[2].uv);
    return;
  }
  list.addTriangles(mesh.texture, world, mesh.indices, key);
}
}  // namespace

void Graphic::drawInto(DrawList& list, const DrawKey& key, float groupAlpha, UiMesh& scratch) {
  scratch.clear();
  buildMesh(scratch);
  if (scratch.indices.empty()) return;
  if (!scratch.texture) {
    // Every vertex samples the middle of the white picture: filtered sampling at its edges would
    // mix in the atlas page's transparent padding and fade a wide plain panel towards its ends.
    scratch.texture = whitePicture();
    for (Vertex& v : scratch.vertices) v.uv = {0.5f, 0.5f};
  }
  Color tint = times(color, transitionTint_);
  tint.a *= groupAlpha;
  if (tint.a <= 0) return;
  const Affine toWorld = object().localToWorld();
  static thread_local std::vector<Vertex> world;
  // Outlines first, so the graphic covers their middle: the shape offset in four directions.
  for (auto& c : internals(Engine::current()).checked(objectId()).components) {
    auto* o = dynamic_cast<Outline*>(c.get());
    if (!o || !o->enabled()) continue;
    Color effect = o->effectColor;
    if (o->useGraphicAlpha) effect.a *= tint.a;
    else effect.a *= groupAlpha;
    const Vec2 d = o->effectDistance;
    for (Vec2 offset : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
      submit(list, key, toWorld, scratch, effect, offset, world);
  }
  submit(list, key, toWorld, scratch, tint, {0, 0}, world);
}

}  // namespace engine
