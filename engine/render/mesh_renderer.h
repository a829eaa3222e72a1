#pragma once
// MeshRenderer ("MeshRenderer"): draws indexed triangles at its object: vertices in local units
// through the object's transform, per-vertex colours (empty = white) times `color`, texture
// coordinates over the sprite (0..1, (0,0) bottom-left; empty = (0,0) for every vertex) and a
// sprite as texture (null = plain white). Code may rewrite the lists every frame (a waving
// picture moves its vertices); what is there at render time is drawn. Indices that point past
// the vertex list are skipped with one log line per mesh change, never a crash.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite.h"

namespace engine {

class MeshRenderer : public Component, public Drawable {
  ENGINE_COMPONENT(MeshRenderer)
  std::vector<Vec3> vertices;       // local units
  std::vector<Color> colors;        // one per vertex, or empty
  std::vector<Vec2> uvs;            // one per vertex, or empty
  std::vector<int> triangles;       // indices in threes
  SpriteRef sprite;                 // the texture; null = white
  Color color = Color::white();     // multiplies everything
  SortingLayer sortingLayer{};
  int order = 0;
  // Set by a material that moves the vertices as they are drawn (the wave material); the lists
  // keep the mesh at rest. Takes a vertex and its texture coordinate, gives where it is drawn.
  std::function<Vec3(Vec3, Vec2)> vertexShaper;

  // Replaces the whole mesh at once.
  void setMesh(std::vector<Vec3> positions, std::vector<Vec2> texCoords, std::vector<int> indices,
               std::vector<Color> vertexColors = {});
  void clear();

  void onEnable() override;
  void onDisable() override;
  ObjectId drawableObject() const override { return objectId(); }
  void draw(DrawList& list) override;

 private:
  std::size_t badIndexWarned_ = static_cast<std::size_t>(-1);  // mesh size last warned about
};

}  // namespace engine
