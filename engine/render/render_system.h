#pragma once
// RenderSystem: the engine system that draws the world (frame phase 9, see engine/core/engine.h).
// Every Engine linked with cb_render gets one. Each frame it asks every registered Drawable to
// fill a DrawList for each live camera (in increasing Camera::depth), sorts the items (draw.h),
// and sends them to the target: on a GPU renderer with SDL_RenderGeometry, one call per run of
// items sharing a texture page (small sprites share atlas pages, so a scene is a few calls). On
// the software renderer (headless runs, screenshots, machines without a GPU) sprite quads are
// drawn by our own compositor instead, which is several times faster than SDL's software
// triangles: upright 1:1 pictures are copied run by run (clear runs skipped), other quads are
// blended with nearest-texel sampling (soft_blend.h); meshes still go through
// SDL_RenderGeometry, and only they make textures on a software target. Without a
// target (no window yet, a headless test) it draws nothing unless asked for a picture with
// renderToImage.
//
// Projection: 100 px per world unit at the 1280x720 design size; a camera shows
// 2 * orthographicSize world units over its viewport's height. A viewport that runs past the
// screen's edge keeps its projection and is clipped to the screen, so the visible part is not
// squashed. Each camera clears only its (clipped) viewport to its background; what no camera
// covers is black. Unrotated quads land on whole pixels (their size kept), so pictures
// rasterised at the size they are drawn stay sharp.
//
// Also installs, per engine, the input's sort-key query (the top-most sprite under the pointer
// wins) and its camera query (the pointer reaches the world through the main camera), and, once,
// the SpriteRenderer appearance provider (appearance_providers.h).
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/draw.h"
#include "engine/render/pixel_image.h"

namespace engine {

// What the last rendered frame cost.
struct RenderStats {
  int drawCalls = 0;         // SDL_RenderGeometry calls (every camera)
  int batches = 0;           // runs of items sharing a texture page: the geometry calls a GPU
                             // renderer makes for the frame (a software one copies quads instead)
  int blits = 0;             // software renderer: plain quads copied 1:1, run by run
  int copies = 0;            // software renderer: other quads (tinted, scaled, flipped, rotated),
                             // drawn by the built-in compositor
  int distinctTextures = 0;  // texture pages used (the white one counts when used)
  int triangles = 0;
  int items = 0;             // submissions from drawables
  int cameras = 0;
};

class RenderSystem : public System {
 public:
  RenderSystem();
  ~RenderSystem() override;

  void addDrawable(Drawable* drawable);
  void removeDrawable(Drawable* drawable);
  std::size_t drawableCount() const;

  // Frame phase 9: draws into the attached target, if any.
  void onRender(Engine& engine) override;

  // Draws the world as it stands into a width x height picture with the software renderer
  // (tests, screenshots); the design size of the picture is always 1280x720 (pointer
  // coordinates, camera aspect), scaled to width x height. Works without a window.
  PixelImage renderToImage(int width = 1280, int height = 720);
  // The same drawing without reading the picture back (benchmarks).
  void renderOffscreen(int width = 1280, int height = 720);

  const RenderStats& lastStats() const { return stats_; }
  // Software targets draw sprite quads with their own compositor (direct 1:1 blits and
  // soft_blend); off sends everything through SDL_RenderGeometry as a GPU renderer would
  // (tests compare the two). On by default.
  void setSoftwareFastPaths(bool on) { softwareFastPaths_ = on; }
  // The sort key an object draws with (its SpriteRenderer's, else MeshRenderer's, else
  // WorldText's; {0, 0} for none).
  SortKey sortKeyOf(ObjectId id) const;

  // ---- For AppWindow (engine/render internals) -----------------------------------------------
  struct Target;
  // Attaches the renderer frames go to (null detaches). The target outlives the attachment.
  void attach(Target* target) { target_ = target; }
  Target* attached() const { return target_; }
  // Renders one frame into `target` (clears its area; bars are the caller's).
  void renderInto(Target& target);

 private:
  Engine* engine_ = nullptr;
  Target* target_ = nullptr;
  // Drawables leave in onDisable, which every component gets before its object is freed.
  // Registration order, with nullptr holes left by removals (compacted before drawing), so adding
  // and removing cost O(1) even with many thousands of sprites.
  std::vector<Drawable*> drawables_;
  std::unordered_map<Drawable*, std::size_t> drawableSlots_;
  std::size_t drawableHoles_ = 0;
  void compactDrawables();
  RenderStats stats_;
  bool softwareFastPaths_ = true;
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

// The current engine's render system, or nullptr (transient).
RenderSystem* renderSystem();
// Shortcut: the current engine's world as a picture (see RenderSystem::renderToImage); an empty
// image when there is no engine or render system.
PixelImage renderFrame(int width = 1280, int height = 720);

}  // namespace engine
