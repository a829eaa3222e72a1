#pragma once
// WavySprite: a picture that waves (a flag, water, a curtain). It lays `texture` on a grid mesh
// of (divisionsX + 2) x (divisionsY + 2) vertices in the object's MeshRenderer, as wide and high
// as the texture's proportions allow inside one unit (the longer side is 1), centred on the
// object's x and standing on its y, and draws it with the wave material ("Custom/WavySprite",
// engine/render/wave_material.h), which moves the vertices over time. The behaviour itself
// rebuilds the mesh and rewrites the material only in a frame where a setting differs from the
// one it last used; otherwise a frame costs it one comparison of the settings.
//
// The mesh belongs to the MeshRenderer in this engine: a renderer that held another mesh is
// emptied before the first build, and a WaveMaterial other than this one's is replaced.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/wave_material.h"

namespace game {

enum class waveDirections : int { Vertical = 0, Horizontal = 1 };
enum class objSides : int { Top = 0, Right = 1, Bottom = 2, Left = 3, None = 4 };

class WavySprite : public engine::Behaviour {
  ENGINE_COMPONENT(WavySprite)
  engine::Ref<engine::MeshRenderer> mr;  // the object's own when enabled
  engine::SpriteRef texture;
  engine::Color tint = engine::Color::white();
  int divisionsX = 10;  // inner vertex columns
  int divisionsY = 10;  // inner vertex rows
  waveDirections waveDirection = waveDirections::Vertical;
  objSides staticSide = objSides::Bottom;  // the edge that stays still
  float waveFrequency = 10;
  float waveForce = 0.03f;
  float waveSpeed = 1;
  int sortingLayer = 0;   // taken from the renderer when enabled
  int orderInLayer = 0;   // taken from the renderer when enabled

  void onEnable() override;
  void onFrame() override;

  void SetMeshAndMaterial();
  void GenerateMesh();

  // Width and height of the mesh in local units, as last built from the texture.
  float MeshWidth() const { return meshWidth; }
  float MeshHeight() const { return meshHeight; }
  engine::Ref<engine::WaveMaterial> Material() const { return mat; }

 private:
  // One frame's comparison with the caches; rebuilds when anything differs.
  void step();
  bool settingsCached() const;

  engine::Ref<engine::WaveMaterial> mat;
  bool meshMade = false;  // the renderer holds this behaviour's mesh ("WavySpriteMesh")
  std::vector<engine::Vec3> vertices;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Color> colors;  // always empty: the tint colours the mesh
  std::vector<int> triangles;
  float meshWidth = 1;
  float meshHeight = 1;

  engine::SpriteRef _texture;
  engine::Color _tint{0, 0, 0, 0};
  int _divisionsX = 0;
  int _divisionsY = 0;
  waveDirections _waveDirection = waveDirections::Vertical;
  objSides _staticSide = objSides::Top;
  float _waveFrequency = 0;
  float _waveForce = 0;
  float _waveSpeed = 0;
  int _sortingLayer = 0;
  int _orderInLayer = 0;
  bool cachedOnce = false;  // the caches start empty: the first step always builds
};

}  // namespace game
