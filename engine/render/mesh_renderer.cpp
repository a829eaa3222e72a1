/*
 * Turns a mesh held in local units into one world-space submission per draw() call. The lists are
 * read afresh each time, so edits show at the next draw without any notification. Enabling
 * registers the component with the render system and disabling takes it out again, which keeps
 * draw() from being called on a disabled mesh.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace engine {

// "order" and "sortingOrder" both name the same member, so a value given under either one lands in
// order.
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("vertices", &MeshRenderer::vertices)
      .field("colors", &MeshRenderer::colors)
      .field("uvs", &MeshRenderer::uvs)
      .field("triangles", &MeshRenderer::triangles)
      .field("sprite", &MeshRenderer::sprite)
      .field("color", &MeshRenderer::color)
      .field("sortingLayer", &MeshRenderer::sortingLayer)
      .field("order", &MeshRenderer::order)
      .field("sortingOrder", &MeshRenderer::order);
}
ENGINE_REGISTER(MeshRenderer)

void MeshRenderer::setMesh(std::vector<Vec3> positions, std::vector<Vec2> texCoords, std::vector<int> indices,
                           std::vector<Color> vertexColors) {
  vertices = std::move(positions);
  uvs = std::move(texCoords);
  triangles = std::move(indices);
  colors = std::move(vertexColors);
}

void MeshRenderer::clear() {
  vertices.clear();
  uvs.clear();
  triangles.clear();
  colors.clear();
}

void MeshRenderer::onEnable() { addDrawable(this); }
void MeshRenderer::onDisable() { removeDrawable(this); }

void MeshRenderer::draw(DrawList& list) {
  if (vertices.empty() || triangles.size() < 3 || color.a <= 0) return;
  const Affine m = object().localToWorld();
  // Scratch shared by every mesh: draw() runs on the main thread, one mesh at a time.
  static std::vector<Vertex> world;
  static std::vector<std::uint32_t> idx;
  world.resize(vertices.size());
  // A colour or uv list counts only when its length matches the vertices exactly; otherwise the
  // whole list is ignored, which also keeps colors[i] and uvs[i] in range.
  const bool perVertexColor = colors.size() == vertices.size();
  const bool hasUv = uvs.size() == vertices.size();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Color c = color;
    if (perVertexColor) c = {c.r * colors[i].r, c.g * colors[i].g, c.b * colors[i].b, c.a * colors[i].a};
    const Vec2 uv = hasUv ? uvs[i] : Vec2{};
    world[i] = {m.apply(vertexShaper ? vertexShaper(vertices[i], uv) : vertices[i]).xy(), c, uv};
  }
  idx.clear();
  bool bad = false;
  for (int t : triangles) {
    if (t < 0 || static_cast<std::size_t>(t) >= vertices.size()) bad = true;
    // A negative index becomes the vertex count, the first value out of range, so it stays
    // recognisably bad once unsigned.
    idx.push_back(t < 0 ? static_cast<std::uint32_t>(vertices.size()) : static_cast<std::uint32_t>(t));
  }
  // Folds both counts into one number to remember: 4 vertices and 6 indices give 4000018. The same
  // broken mesh drawn every frame therefore logs once, until a count changes.
  const std::size_t shape = vertices.size() * 1000003u + triangles.size();
  if (bad && badIndexWarned_ != shape) {
    badIndexWarned_ = shape;
    log::error("render: mesh on " + object().path() + " has triangle indices past its " +
               std::to_string(vertices.size()) + " vertices; those triangles are skipped");
  }
  list.addTriangles(sprite, world, idx, {DrawGroup::World, sortingLayer, order, object().position().z});
}

}  // namespace engine
