#pragma once
// The low-level drawing API: components submit textured triangles in world units with a sort key,
// and the render system sorts and draws them for each camera. Sprites, meshes, world text, the
// UI toolkit and particles all draw through here, so a new kind of visual needs no change to the
// renderer: derive from Drawable, register it while the component is live, submit in draw().
//
//   class Sparkles : public Behaviour, public Drawable {
//     void onEnable() override { addDrawable(this); }
//     void onDisable() override { removeDrawable(this); }
//     ObjectId drawableObject() const override { return objectId(); }
//     void draw(DrawList& list) override { list.addQuad(sprite, corners, Color::white(), key); }
//   };
//
// Draw order within one camera: group (world first, then overlays such as UI canvases), then
// sorting layer, then order in the layer, then depth (larger z first: smaller z is nearer and
// drawn later), then submission order. Drawables are asked in scene (hierarchy) order of their
// objects, so equal keys draw parent before child and earlier sibling first.
//
// Cameras draw in increasing Camera::depth, each clearing only its viewport to its background and
// then drawing everything registered (a drawable may skip cameras: see DrawList::camera()).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

class Camera;

struct Vertex {
  Vec2 position;           // world units
  Color color;             // multiplies the texture (alpha in color.a)
  Vec2 uv;                 // 0..1 over the sprite's picture, (0,0) = bottom-left
};

// Which pass of a camera an item belongs to: the world, then overlays drawn above it (UI canvases
// on that camera use Overlay with layer = the canvas's sort order).
enum class DrawGroup : int { World = 0, Overlay = 1 };

struct DrawKey {
  DrawGroup group = DrawGroup::World;
  int layer = 0;     // sorting layer
  int order = 0;     // order in the layer
  float depth = 0;   // world z: larger draws first
};

// True when a draws before b (groups, layers, orders, then depth; submission order breaks ties).
bool drawsBefore(const DrawKey& a, const DrawKey& b);

// Collects one camera's triangles for a frame. Passed to Drawable::draw; valid during that call.
class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Triangles with `texture` (nullptr = plain white, so vertex colours alone show). `indices`
  // index `vertices` in threes. Everything is copied; the sprite is kept alive for the frame.
  void addTriangles(const SpriteRef& texture, std::span<const Vertex> vertices,
                    std::span<const std::uint32_t> indices, const DrawKey& key);
  // A quad: corners in world units bottom-left, bottom-right, top-right, top-left, showing the
  // sprite's whole picture (or the uv rectangle uvMin..uvMax of it).
  void addQuad(const SpriteRef& texture, const Vec2 corners[4], Color color, const DrawKey& key,
               Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});

  // The camera this list is being filled for (transient), its world view rectangle (centre and
  // size in world units, for culling), and the pixel size of one world unit on the target.
  const Camera* camera() const { return camera_; }
  Vec2 viewCentre() const { return viewCentre_; }
  Vec2 viewSize() const { return viewSize_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // ---- For the render system -----------------------------------------------------------------
  struct Item {
    DrawKey key;
    std::uint32_t sequence;   // submission order
    std::uint32_t firstIndex;  // into indices()
    std::uint32_t indexCount;
    std::uint32_t texture;     // index into textures() (0 = white)
    std::uint32_t firstVertex;  // into vertices(); indices are relative to it
    std::uint32_t vertexCount;
    bool snap;                  // an axis-aligned quad: corners snap to whole target pixels
    bool quad;                  // from addQuad: four corners of a parallelogram, one colour
  };
  void begin(const Camera* camera, Vec2 viewCentre, Vec2 viewSize, float pixelsPerUnit);
  const std::vector<Item>& items() const { return items_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<SpriteRef>& textures() const { return textures_; }

 private:
  std::uint32_t textureSlot(const SpriteRef& texture);
  const Camera* camera_ = nullptr;
  Vec2 viewCentre_{};
  Vec2 viewSize_{};
  float pixelsPerUnit_ = 100;
  std::vector<Item> items_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<SpriteRef> textures_;  // slot 0 is null (white)
  const void* lastImage_ = nullptr;
  std::uint32_t lastSlot_ = 0;
};

// Something that draws. Register it with addDrawable while its component is live (onEnable) and
// remove it before it goes (onDisable); the render system calls draw() once per camera per frame.
class Drawable {
 public:
  virtual ~Drawable() = default;
  // The object whose place in the hierarchy orders this drawable among equal keys.
  virtual ObjectId drawableObject() const = 0;
  virtual void draw(DrawList& list) = 0;
};

// Registers with the current engine's render system (no-op without one). Main thread.
void addDrawable(Drawable* drawable);
void removeDrawable(Drawable* drawable);

// World-space corners of a rectangle of `size` (world units) with `pivot` (0..1) at the object's
// origin, through the object's local-to-world transform, in addQuad's corner order.
void quadCorners(const Affine& localToWorld, Vec2 size, Vec2 pivot, Vec2 out[4]);

}  // namespace engine
