/*
 * Keeps a textured grid mesh and its wave material in line with the public settings. Enabling
 * finds or adds the renderer, builds a mesh and adopts the renderer's sorting values. From then on
 * step() compares the settings with their underscored copies and, on a difference, updates the
 * copies, the material and the renderer before calling GenerateMesh. The renderer has to be found
 * first, since the building methods return at once without it.
 */
#include "game/fx/wavy_sprite.h"

#include <algorithm>

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

namespace {

constexpr const char* kMaterialName = "WavySpriteMaterial";

// "_StaticSide" as the shader reads it.
float staticSideValue(objSides side) {
  // The shader counts sides from 1 and keeps 0 for None, while objSides has Top at 0 and None at
  // 4, so a plain cast would pick the wrong side.
  switch (side) {
    case objSides::Top: return 1;
    case objSides::Right: return 2;
    case objSides::Bottom: return 3;
    case objSides::Left: return 4;
    case objSides::None: return 0;
  }
  return 0;
}

bool sameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void WavySprite::describe(TypeBuilder<WavySprite>& t) {
  t.field("texture", &WavySprite::texture)
      .field("tint", &WavySprite::tint)
      .field("divisionsX", &WavySprite::divisionsX)
      .field("divisionsY", &WavySprite::divisionsY)
      .field("waveDirection", &WavySprite::waveDirection)
      .field("staticSide", &WavySprite::staticSide)
      .field("waveFrequency", &WavySprite::waveFrequency)
      .field("waveForce", &WavySprite::waveForce)
      .field("waveSpeed", &WavySprite::waveSpeed)
      .field("sortingLayer", &WavySprite::sortingLayer)
      .field("orderInLayer", &WavySprite::orderInLayer);
}
ENGINE_REGISTER(WavySprite)

void WavySprite::onEnable() {
  mr = object().get<MeshRenderer>();
  if (!mr) mr = object().add<MeshRenderer>();
  SetMeshAndMaterial();
  GenerateMesh();
  // Read before step(), which would otherwise write this behaviour's older sorting values over the
  // renderer's own.
  sortingLayer = mr->sortingLayer;
  orderInLayer = mr->order;
  step();
}

void WavySprite::onFrame() { step(); }

void WavySprite::SetMeshAndMaterial() {
  if (!mr) return;
  if (!meshMade) {
    // The renderer's earlier mesh goes at once; this one takes its place.
    mr->clear();
    meshMade = true;
  }
  if (!mat) {
    // Removes one material per pass until none is left, so the one added next is the object's only
    // WaveMaterial.
    while (object().remove<WaveMaterial>()) {
    }
    mat = object().add<WaveMaterial>();
    mat->materialName = kMaterialName;
  }
}

bool WavySprite::settingsCached() const {
  // cachedOnce guards against initial copies that happen to match the settings. A new setting
  // needs a term here, or changing it alone has no effect.
  return cachedOnce && texture == _texture && sameColor(tint, _tint) && divisionsX == _divisionsX &&
         divisionsY == _divisionsY && waveDirection == _waveDirection && staticSide == _staticSide &&
         waveFrequency == _waveFrequency && waveForce == _waveForce && waveSpeed == _waveSpeed &&
         sortingLayer == _sortingLayer && orderInLayer == _orderInLayer;
}

void WavySprite::step() {
  if (settingsCached()) return;
  // Forces the guarded writes below on the first pass: waveDirection and its copy both start as
  // Vertical, so comparison alone would never send that value to the material.
  const bool first = !cachedOnce;
  cachedOnce = true;
  SetMeshAndMaterial();
  if (!mr || !mat) return;
  _divisionsX = divisionsX;
  _divisionsY = divisionsY;
  if (first || waveDirection != _waveDirection) {
    mat->setFloat("_WaveDirection", waveDirection == waveDirections::Horizontal ? 1.0f : 0.0f);
    _waveDirection = waveDirection;
  }
  if (first || staticSide != _staticSide) {
    mat->setFloat("_StaticSide", staticSideValue(staticSide));
    _staticSide = staticSide;
  }
  _waveFrequency = waveFrequency;
  _waveForce = waveForce;
  _waveSpeed = waveSpeed;
  mat->setFloat("_WaveFrequency", waveFrequency);
  mat->setFloat("_WaveForce", waveForce);
  mat->setFloat("_WaveSpeed", waveSpeed);
  // Has to come before GenerateMesh, which scales the grid by the meshWidth and meshHeight set
  // here.
  if (first || texture != _texture) {
    _texture = texture;
    mat->setTexture("_MainTex", texture);
    const int w = texture ? texture->pixelWidth() : 0;
    const int h = texture ? texture->pixelHeight() : 0;
    // A 200 x 100 texture gives a 1 x 0.5 mesh and a 100 x 200 one gives 0.5 x 1; with no texture
    // or a zero size the mesh is 1 x 1.
    if (w > 0 && h > 0) {
      if (h < w) {
        meshWidth = 1;
        meshHeight = static_cast<float>(h) / static_cast<float>(w);
      } else {
        meshWidth = static_cast<float>(w) / static_cast<float>(h);
        meshHeight = 1;
      }
    } else {
      meshWidth = meshHeight = 1;
    }
  }
  _tint = tint;
  mat->setColor("_Color", tint);
  if (first || sortingLayer != _sortingLayer || orderInLayer != _orderInLayer) {
    mr->sortingLayer = sortingLayer;
    mr->order = orderInLayer;
    _sortingLayer = sortingLayer;
    _orderInLayer = orderInLayer;
  }
  GenerateMesh();
}

void WavySprite::GenerateMesh() {
  if (!mr) return;
  // A negative division count would leave no grid; the smallest mesh is one quad.
  const int nx = std::max(divisionsX, 0) + 2;
  const int ny = std::max(divisionsY, 0) + 2;
  vertices.clear();
  uvs.clear();
  colors.clear();
  triangles.clear();
  vertices.reserve(static_cast<std::size_t>(nx * ny));
  uvs.reserve(static_cast<std::size_t>(nx * ny));
  // Six indices, two triangles, for each cell: 10 divisions each way give 12 x 12 vertices, 11 x
  // 11 cells and 726 indices.
  triangles.reserve(static_cast<std::size_t>((nx - 1) * (ny - 1) * 6));
  for (int y = 0; y < ny; ++y) {
    for (int x = 0; x < nx; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(nx - 1);
      const float v = static_cast<float>(y) / static_cast<float>(ny - 1);
      vertices.push_back({(u - 0.5f) * meshWidth, v * meshHeight, 0});
      uvs.push_back({u, v});
      // A cell is added at its upper right vertex, once its other three corners are in the list;
      // the first row and column complete none.
      if (x > 0 && y > 0) {
        const int i = y * nx + x;
        // With nx = 12, vertex 13 gives 0, 12, 13 and 13, 1, 0. Both triangles run clockwise with
        // x to the right and y up, so keep the order to keep them facing the same way.
        triangles.insert(triangles.end(), {i - nx - 1, i - 1, i, i, i - nx, i - nx - 1});
      }
    }
  }
  mr->clear();
  mr->setMesh(vertices, uvs, triangles, colors);
}

}  // namespace game
