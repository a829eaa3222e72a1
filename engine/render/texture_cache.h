#pragma once
// Internal to engine/render: the textures made for sprites on one SDL renderer. Small pictures
// are packed into shared atlas pages so that many different sprites still draw in few
// SDL_RenderGeometry calls; big ones get a texture of their own.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/soft_blend.h"
#include "engine/render/sprite_image.h"

namespace engine::render_detail {

// One sprite's texture on one renderer: a region of an atlas page or a texture of its own.
struct CachedTexture {
  std::weak_ptr<SpriteImage> owner;
  std::uint64_t serial = 0;      // the picture's
  std::uint64_t generation = 0;  // of the pixels in `texture`
  bool placed = false;           // `page` and `rect` are chosen (the texture may not be made yet)
  SDL_Texture* texture = nullptr;  // null until a texture is asked for
  SDL_Rect rect{};           // the picture's pixels within `texture`
  int textureWidth = 0;      // of the whole texture (page), for texture coordinates
  int textureHeight = 0;
  int page = -1;             // atlas page index, -1 when the texture is its own
  // What a GPU renderer batches by: the atlas page, or the picture's own texture (0 is kept for
  // untextured geometry).
  std::uint64_t batchKey() const { return page >= 0 ? static_cast<std::uint64_t>(page) + 1 : serial + kBatchKeyBase; }
  static constexpr std::uint64_t kBatchKeyBase = 64;
};

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry for a picture with its texture made or re-uploaded as needed (the picture's pixels
  // are made first if they are not there); null when it cannot be made. Without `withTexture`
  // no texture is made (a software target that draws the picture itself needs none, and an
  // atlas page is 16 MB). `ownTexture` asks for a texture of the picture's own size unless it is
  // uploaded to a page already (a software target drawing the odd mesh). Valid until the next
  // beginFrame().
  CachedTexture* get(const std::shared_ptr<SpriteImage>& image, bool withTexture = true, bool ownTexture = false);
  // The picture as the software compositor takes it (premultiplied ARGB, row 0 at the top, with
  // its runs: SpriteImage::ensureSoft), made on first use; no pixels when it cannot be made.
  // Valid until the next beginFrame().
  static SoftPicture softPicture(const std::shared_ptr<SpriteImage>& image);
  // Between frames: forgets pictures that are gone, and repacks the atlas when it has filled up
  // and some of it is held by pictures that are gone (a full atlas of live pictures stays as it
  // is: the rest get textures of their own rather than repacking every frame).
  void beginFrame();
  // Forgets pictures that are gone or whose pixels were dropped (beginFrame does so every 120
  // frames, and at once after a drop).
  void sweep();
  std::size_t pageCount() const { return pages_.size(); }

  static constexpr int kPageSize = 2048;
  static constexpr int kAtlasMaxSide = 512;  // larger pictures get a texture of their own
  static constexpr int kPadding = 2;         // clear pixels between packed pictures
  static constexpr int kMaxPages = 4;

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, shelfHeight = 0;  // shelf packing cursor
  };
  bool place(int w, int h, int& page, SDL_Rect& rect);
  SDL_Texture* pageTexture(int page);
  bool upload(SDL_Texture* texture, const SDL_Rect& rect, const SpriteImage& image);
  void clearAll();
  static void release(CachedTexture& e);

  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, CachedTexture> entries_;
  std::vector<Page> pages_;
  std::vector<std::uint32_t> convert_;  // upload scratch
  bool repack_ = false;
  int framesSinceSweep_ = 0;
  std::uint64_t droppedSeen_ = 0;
  std::int64_t wastedArea_ = 0;  // atlas pixels held by pictures that are gone or re-made
};

}  // namespace engine::render_detail
