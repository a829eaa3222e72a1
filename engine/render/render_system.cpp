#include "engine/render/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine_internal.h"
#include "engine/render/camera.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/soft_blend.h"
#include "engine/render/sprite_image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"

namespace engine {

// What a frame needs that is worth keeping between frames: buffers, and the offscreen picture
// that renderToImage draws into.
struct RenderSystem::Scratch {
  DrawList list;
  std::vector<std::uint32_t> sorted;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<render_detail::CachedTexture*> slots;
  std::vector<std::pair<int, Drawable*>> ordered;
  std::unordered_map<ObjectId, int> sceneIndex;
  std::unordered_set<std::uint64_t> used;  // batch keys (texture pages or own textures)
  bool usedWhite = false;

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Target> offscreen;

  ~Scratch() { dropOffscreen(); }
  void dropOffscreen() {
    offscreen.reset();  // its textures go before their renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
  }
};

ENGINE_SYSTEM(RenderSystem, 900)

RenderSystem::RenderSystem() : scratch_(std::make_unique<Scratch>()) {
  engine_ = Engine::currentOrNull();
  if (engine_) {
    Input& input = Input::of(*engine_);
    // The top-most sprite under the pointer takes the press.
    input.setSortKeyQuery([this](ObjectId id) { return sortKeyOf(id); });
    // The pointer reaches the world through the main camera.
    input.setCameraQuery([](Vec2 screen, Vec2 screenSize) -> std::optional<Vec3> {
      if (Camera* cam = Camera::main()) return cam->screenToWorld(screen, screenSize);
      return std::nullopt;
    });
  }
}

RenderSystem::~RenderSystem() {
  if (!engine_) return;
  if (Input* input = engine_->system<Input>()) {
    input->setSortKeyQuery({});
    input->setCameraQuery({});
  }
}

void RenderSystem::addDrawable(Drawable* d) {
  if (!d || drawableSlots_.count(d)) return;
  drawableSlots_[d] = drawables_.size();
  drawables_.push_back(d);
}

void RenderSystem::removeDrawable(Drawable* d) {
  auto it = drawableSlots_.find(d);
  if (it == drawableSlots_.end()) return;
  drawables_[it->second] = nullptr;
  drawableSlots_.erase(it);
  ++drawableHoles_;
}

void RenderSystem::compactDrawables() {
  if (drawableHoles_ == 0) return;
  std::size_t w = 0;
  for (Drawable* d : drawables_) {
    if (!d) continue;
    drawableSlots_[d] = w;
    drawables_[w++] = d;
  }
  drawables_.resize(w);
  drawableHoles_ = 0;
}

std::size_t RenderSystem::drawableCount() const { return drawableSlots_.size(); }

SortKey RenderSystem::sortKeyOf(ObjectId id) const {
  ObjectData* d = engine_ ? internals(*engine_).data(id) : nullptr;
  if (!d) return {};
  for (auto& c : d->components) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) return {s->sortingLayer, s->order};
    if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) return {m->sortingLayer, m->order};
    if (auto* t = dynamic_cast<WorldText*>(c.get())) return {t->sortingLayer, t->order};
  }
  return {};
}

void RenderSystem::onRender(Engine&) {
  if (!target_) return;
  SDL_RenderSetClipRect(target_->renderer, nullptr);
  SDL_SetRenderDrawBlendMode(target_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target_->renderer, 0, 0, 0, 255);  // the bars beside the picture
  SDL_RenderClear(target_->renderer);
  renderInto(*target_);
}

namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Hierarchy order of every object, depth first, as the scene lists them.
void indexScene(const Engine& engine, std::unordered_map<ObjectId, int>& out) {
  out.clear();
  int next = 0;
  std::vector<ObjectId> stack;
  std::vector<SceneObject> roots = engine.roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->id());
  while (!stack.empty()) {
    ObjectId id = stack.back();
    stack.pop_back();
    ObjectData* d = internals(engine).data(id);
    if (!d) continue;
    out[id] = next++;
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace

void RenderSystem::renderInto(Target& t) {
  stats_ = {};
  Scratch& s = *scratch_;
  if (!engine_) return;
  t.textures.beginFrame();
  render_detail::tickPictureClock();
  s.used.clear();
  s.usedWhite = false;

  // Drawables in hierarchy order (registration order among equals, e.g. two on one object).
  indexScene(*engine_, s.sceneIndex);
  s.ordered.clear();
  compactDrawables();
  for (Drawable* d : drawables_) {
    auto it = s.sceneIndex.find(d->drawableObject());
    s.ordered.emplace_back(it == s.sceneIndex.end() ? INT32_MAX : it->second, d);
  }
  std::stable_sort(s.ordered.begin(), s.ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });

  std::vector<Camera*> cameras(Camera::all().begin(), Camera::all().end());
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  SDL_Renderer* r = t.renderer;
  const SDL_Rect area = t.area;
  // Black where no camera draws; skipped when one camera's background covers the picture anyway
  // (a whole-screen clear is a large part of a software frame).
  const bool covered = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) {
    const Rect v = c->viewport;
    return c->isLive() && c->orthographicSize > 0 && v.x <= 0 && v.y <= 0 && v.x + v.width >= 1 &&
           v.y + v.height >= 1;
  });
  if (!covered) {
    SDL_RenderSetClipRect(r, &area);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderFillRect(r, &area);
  }
  for (Camera* cam : cameras) {
    if (!cam->isLive() || internals(*engine_).data(cam->objectId()) == nullptr) continue;
    // The viewport in output pixels (SDL's y runs down); it may run past the picture's edges.
    const Rect vp = cam->viewport;
    const float vx = area.x + vp.x * area.w;
    const float vy = area.y + (1.0f - vp.y - vp.height) * area.h;
    const float vw = vp.width * area.w, vh = vp.height * area.h;
    if (vw <= 0 || vh <= 0 || cam->orthographicSize <= 0) continue;
    SDL_Rect full{static_cast<int>(std::lround(vx)), static_cast<int>(std::lround(vy)),
                  static_cast<int>(std::lround(vx + vw)) - static_cast<int>(std::lround(vx)),
                  static_cast<int>(std::lround(vy + vh)) - static_cast<int>(std::lround(vy))};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&full, &area, &clip)) continue;
    ++stats_.cameras;
    SDL_RenderSetClipRect(r, &clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    const Color bg = cam->background;
    SDL_SetRenderDrawColor(r, toByte(bg.r), toByte(bg.g), toByte(bg.b), toByte(bg.a));
    SDL_RenderFillRect(r, &clip);
    // Untextured geometry blends with the draw blend mode: put it back for the camera's items.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    const float ppu = vh / (2.0f * cam->orthographicSize);
    const Vec2 centre = cam->object().position().xy();
    DrawList& list = s.list;
    list.begin(cam, centre, {vw / ppu, vh / ppu}, ppu);
    for (auto& [index, d] : s.ordered) {
      (void)index;
      try {
        d->draw(list);
      } catch (const std::exception& e) {
        log::error(std::string("render: a drawable failed: ") + e.what());
      }
    }
    const auto& items = list.items();
    stats_.items += static_cast<int>(items.size());
    s.sorted.resize(items.size());
    std::iota(s.sorted.begin(), s.sorted.end(), 0u);
    std::stable_sort(s.sorted.begin(), s.sorted.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return drawsBefore(items[a].key, items[b].key); });

    const float ox = vx + vw * 0.5f, oy = vy + vh * 0.5f;
    SDL_Surface* direct = t.softwareSurface();
    if (!softwareFastPaths_ || !render_detail::softBlendSupports(direct)) direct = nullptr;

    // Each texture slot resolved once per camera (the pictures' pixels made on first use). A
    // software target draws quads itself from the pixels and makes textures only for meshes.
    const auto& textures = list.textures();
    s.slots.assign(textures.size(), nullptr);
    for (std::size_t i = 1; i < textures.size(); ++i) s.slots[i] = t.textures.get(textures[i]->image, !direct);
    bool queued = true;  // renderer commands (the background, so far) may not have run yet, and
                         // they must land before anything is blitted directly
    SDL_Texture* batchTexture = nullptr;
    std::uint64_t runKey = 0;
    bool runStarted = false;
    auto flush = [&] {
      if (s.indices.empty()) return;
      SDL_RenderGeometry(r, batchTexture, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                         static_cast<int>(s.indices.size()));
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(s.indices.size() / 3);
      queued = true;
      s.vertices.clear();
      s.indices.clear();
    };
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    for (std::uint32_t n : s.sorted) {
      const DrawList::Item& it = items[n];
      render_detail::CachedTexture* ct = s.slots[it.texture];
      if (it.texture != 0 && !ct) continue;  // a texture that could not be made
      if (ct && !ct->texture && !(direct && it.quad)) {
        // A mesh on a software target: its picture's texture, made now (before its texture
        // coordinates are worked out, as it may move out of the atlas).
        ct = t.textures.get(textures[it.texture]->image, true, true);
        if (!ct) continue;
      }
      const std::uint64_t key = ct ? ct->batchKey() : 0;
      if (!runStarted || key != runKey) {
        // What a GPU renderer issues: one call per run of items on the same texture page.
        ++stats_.batches;
        runStarted = true;
        runKey = key;
      }
      if (ct) s.used.insert(key);
      else s.usedWhite = true;
      const int base = static_cast<int>(s.vertices.size());
      // Texture coordinates: the sprite's 0..1 (bottom-left origin) to its region of the texture.
      float u0 = 0, v0 = 0, us = 0, vs = 0;
      if (ct) {
        u0 = static_cast<float>(ct->rect.x) / ct->textureWidth;
        us = static_cast<float>(ct->rect.w) / ct->textureWidth;
        v0 = static_cast<float>(ct->rect.y) / ct->textureHeight;
        vs = static_cast<float>(ct->rect.h) / ct->textureHeight;
      }
      for (std::uint32_t k = 0; k < it.vertexCount; ++k) {
        const Vertex& v = verts[it.firstVertex + k];
        SDL_Vertex o;
        o.position = {ox + (v.position.x - centre.x) * ppu, oy - (v.position.y - centre.y) * ppu};
        o.color = {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)};
        o.tex_coord = {u0 + v.uv.x * us, v0 + (1.0f - v.uv.y) * vs};
        s.vertices.push_back(o);
      }
      // A corner that is not a finite number or lies absurdly far off (a scale or position of
      // 1e30) means nothing drawable: the item is left out rather than handed to a rasteriser.
      constexpr float kFar = 1e7f;
      if (std::any_of(s.vertices.begin() + base, s.vertices.end(), [](const SDL_Vertex& o) {
            return !(std::fabs(o.position.x) < kFar) || !(std::fabs(o.position.y) < kFar) ||
                   !std::isfinite(o.tex_coord.x) || !std::isfinite(o.tex_coord.y);
          })) {
        s.vertices.resize(static_cast<std::size_t>(base));
        continue;
      }
      if (it.snap) {
        // An unrotated quad goes to whole pixels with its size kept, so pictures rasterised at
        // the size they are drawn copy 1:1 (sharp, and the fast path of software rendering).
        SDL_Vertex* q = &s.vertices[static_cast<std::size_t>(base)];
        float minX = q[0].position.x, maxX = minX, minY = q[0].position.y, maxY = minY;
        for (int k = 1; k < 4; ++k) {
          minX = std::min(minX, q[k].position.x);
          maxX = std::max(maxX, q[k].position.x);
          minY = std::min(minY, q[k].position.y);
          maxY = std::max(maxY, q[k].position.y);
        }
        const float nx0 = std::round(minX), nx1 = nx0 + std::round(maxX - minX);
        const float ny0 = std::round(minY), ny1 = ny0 + std::round(maxY - minY);
        for (int k = 0; k < 4; ++k) {
          q[k].position.x = q[k].position.x == minX ? nx0 : nx1;
          q[k].position.y = q[k].position.y == minY ? ny0 : ny1;
        }
      }
      // A software target draws quads itself with the compositor: a plain 1:1 picture run by
      // run, any other quad (tinted, scaled, flipped, rotated) texel by texel. Triangles (meshes)
      // stay with the renderer.
      if (direct && it.quad) {
        SDL_Vertex q[4];
        std::copy_n(s.vertices.begin() + base, 4, q);
        s.vertices.resize(static_cast<std::size_t>(base));
        flush();
        if (queued) SDL_RenderFlush(r);
        queued = false;
        render_detail::SpriteImage* image = it.texture ? textures[it.texture]->image.get() : nullptr;
        const SDL_Color c = q[0].color;
        const float iw = image ? static_cast<float>(image->width) : 1.0f;
        const float ih = image ? static_cast<float>(image->height) : 1.0f;
        render_detail::SoftQuad sq;
        for (int k = 0; k < 4; ++k) {
          const Vec2 uv = verts[it.firstVertex + static_cast<std::uint32_t>(k)].uv;
          sq.x[k] = q[k].position.x;
          sq.y[k] = q[k].position.y;
          sq.u[k] = uv.x * iw;
          sq.v[k] = (1.0f - uv.y) * ih;
        }
        sq.color = c;
        // Plain: upright, the whole picture, pixel for pixel, untinted: copied run by run.
        const bool plain = image && it.snap && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 &&
                           sq.u[0] == 0 && sq.v[0] == ih && sq.u[2] == iw && sq.v[2] == 0 && sq.x[0] < sq.x[1] &&
                           sq.y[0] > sq.y[3] && sq.x[1] - sq.x[0] == iw && sq.y[0] - sq.y[3] == ih;
        render_detail::SoftPicture sp;
        if (image && ct) {
          sp = render_detail::TextureCache::softPicture(textures[it.texture]->image);
          if (!sp.pixels) continue;
        }
        render_detail::softBlendQuad(direct, clip, sp, sq);
        ++(plain ? stats_.blits : stats_.copies);
        continue;
      }
      SDL_Texture* tex = ct ? ct->texture : nullptr;
      if (tex != batchTexture) {
        // The vertices just made belong to the next batch: move them over.
        std::vector<SDL_Vertex> mine(s.vertices.begin() + base, s.vertices.end());
        s.vertices.resize(static_cast<std::size_t>(base));
        flush();
        batchTexture = tex;
        s.vertices.insert(s.vertices.end(), mine.begin(), mine.end());
      }
      const int at = static_cast<int>(s.vertices.size()) - static_cast<int>(it.vertexCount);
      for (std::uint32_t k = 0; k < it.indexCount; ++k) s.indices.push_back(at + static_cast<int>(idx[it.firstIndex + k]));
    }
    flush();
    if (queued) SDL_RenderFlush(r);
  }
  SDL_RenderSetClipRect(r, nullptr);
  // The list lets go of the frame's sprites, so pictures nothing else holds may be dropped.
  s.list.begin(nullptr, {}, {}, 100);
  stats_.distinctTextures = static_cast<int>(s.used.size()) + (s.usedWhite ? 1 : 0);
}

void RenderSystem::renderOffscreen(int width, int height) {
  Scratch& s = *scratch_;
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!s.surface || s.surface->w != width || s.surface->h != height) {
    s.dropOffscreen();
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    s.renderer = s.surface ? SDL_CreateSoftwareRenderer(s.surface) : nullptr;
    if (!s.renderer) {
      log::error(std::string("render: cannot make an offscreen picture: ") + SDL_GetError());
      s.dropOffscreen();
      return;
    }
    s.offscreen = std::make_unique<Target>(s.renderer, nullptr, s.surface);
  }
  s.offscreen->area = {0, 0, width, height};
  renderInto(*s.offscreen);
  SDL_RenderFlush(s.renderer);
}

PixelImage RenderSystem::renderToImage(int width, int height) {
  renderOffscreen(width, height);
  Scratch& s = *scratch_;
  PixelImage img;
  if (!s.renderer) return img;
  img.width = s.surface->w;
  img.height = s.surface->h;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0) {
    log::error(std::string("render: cannot read the picture back: ") + SDL_GetError());
    return {};
  }
  return img;
}

RenderSystem* renderSystem() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<RenderSystem>() : nullptr;
}

PixelImage renderFrame(int width, int height) {
  RenderSystem* rs = renderSystem();
  return rs ? rs->renderToImage(width, height) : PixelImage{};
}

}  // namespace engine
