/*
 * Gathers one view's triangles into shared vertex and index arrays, with an Item per accepted call
 * that records its ranges, key and texture slot. begin must come before each new view, as it
 * empties the arrays. addQuad goes through addTriangles, and quadCorners supplies corners in the
 * order addQuad expects. addDrawable and removeDrawable pass on to the render system and do
 * nothing while there is none.
 */
#include "engine/render/draw.h"

#include <cmath>

#include "engine/render/render_system.h"
#include "engine/render/sprite_image.h"

namespace engine {

bool drawsBefore(const DrawKey& a, const DrawKey& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  return a.depth > b.depth;  // farther (larger z) first, so nearer things cover them
}

// Slot 0 is a permanent empty reference that stands for no picture; real pictures start at 1.
DrawList::DrawList() { textures_.emplace_back(); }
DrawList::~DrawList() = default;

void DrawList::begin(const Camera* camera, Vec2 viewCentre, Vec2 viewSize, float pixelsPerUnit) {
  camera_ = camera;
  viewCentre_ = viewCentre;
  viewSize_ = viewSize;
  pixelsPerUnit_ = pixelsPerUnit;
  items_.clear();
  vertices_.clear();
  indices_.clear();
  textures_.resize(1);
  // The remembered slot may lie past the shortened table, so it has to be forgotten too.
  lastImage_ = nullptr;
  lastSlot_ = 0;
}

std::uint32_t DrawList::textureSlot(const SpriteRef& texture) {
  if (!texture || !texture->image) return 0;
  // Runs of the same picture are the common case (many copies of one sprite).
  if (texture->image.get() == lastImage_) return lastSlot_;
  // Compares images, not sprites, so sprites with the same image share a slot.
  for (std::uint32_t i = 1; i < textures_.size(); ++i)
    if (textures_[i]->image == texture->image) {
      lastImage_ = texture->image.get();
      lastSlot_ = i;
      return i;
    }
  textures_.push_back(texture);
  lastImage_ = texture->image.get();
  lastSlot_ = static_cast<std::uint32_t>(textures_.size() - 1);
  return lastSlot_;
}

void DrawList::addTriangles(const SpriteRef& texture, std::span<const Vertex> vertices,
                            std::span<const std::uint32_t> indices, const DrawKey& key) {
  if (vertices.empty() || indices.size() < 3) return;
  Item item{};
  item.key = key;
  item.sequence = static_cast<std::uint32_t>(items_.size());
  item.firstIndex = static_cast<std::uint32_t>(indices_.size());
  item.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  item.vertexCount = static_cast<std::uint32_t>(vertices.size());
  item.texture = textureSlot(texture);
  item.snap = false;
  item.quad = false;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // Leftover indices are ignored: 7 count as 6, two triangles.
  std::size_t whole = indices.size() - indices.size() % 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    // A triangle naming a vertex that is not there is dropped, never read out of bounds.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
      continue;
    // Indices stay relative to the item's own vertices; firstVertex records where those begin.
    indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  item.indexCount = static_cast<std::uint32_t>(indices_.size()) - item.firstIndex;
  if (item.indexCount == 0) {
    // With no triangle left the vertices are taken back, so the array holds none that belong to no
    // item.
    vertices_.resize(item.firstVertex);
    return;
  }
  items_.push_back(item);
}

void DrawList::addQuad(const SpriteRef& texture, const Vec2 corners[4], Color color, const DrawKey& key, Vec2 uvMin,
                       Vec2 uvMax) {
  const Vertex v[4] = {{corners[0], color, {uvMin.x, uvMin.y}},
                       {corners[1], color, {uvMax.x, uvMin.y}},
                       {corners[2], color, {uvMax.x, uvMax.y}},
                       {corners[3], color, {uvMin.x, uvMax.y}}};
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  addTriangles(texture, v, kQuad, key);
  if (!items_.empty() && items_.back().vertexCount == 4) items_.back().quad = true;
  // Unrotated quads may land on whole pixels, where the renderer copies pictures 1:1.
  constexpr float eps = 1e-5f;
  // Tests that edges 0-1 and 2-3 are level and edges 0-3 and 1-2 upright. A quarter turn fails; a
  // half turn or a mirror image passes.
  bool aligned = std::fabs(corners[0].y - corners[1].y) < eps && std::fabs(corners[2].y - corners[3].y) < eps &&
                 std::fabs(corners[0].x - corners[3].x) < eps && std::fabs(corners[1].x - corners[2].x) < eps;
  if (aligned && !items_.empty() && items_.back().vertexCount == 4) items_.back().snap = true;
}

void quadCorners(const Affine& m, Vec2 size, Vec2 pivot, Vec2 out[4]) {
  // The pivot is the fraction of the size that lands on the local origin: size (2, 1) with pivot
  // (0.5, 0.5) spans x from -1 to 1 and y from -0.5 to 0.5.
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  float x1 = x0 + size.x, y1 = y0 + size.y;
  out[0] = m.apply({x0, y0, 0}).xy();
  out[1] = m.apply({x1, y0, 0}).xy();
  out[2] = m.apply({x1, y1, 0}).xy();
  out[3] = m.apply({x0, y1, 0}).xy();
}

void addDrawable(Drawable* drawable) {
  if (RenderSystem* rs = renderSystem()) rs->addDrawable(drawable);
}

void removeDrawable(Drawable* drawable) {
  if (RenderSystem* rs = renderSystem()) rs->removeDrawable(drawable);
}

}  // namespace engine
