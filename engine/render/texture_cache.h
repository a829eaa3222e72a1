#pragma once
// Internal to engine/render: the textures made for sprites on one SDL renderer. Small pictures
// are packed into shared atlas pages so that many different sprites still draw in few
// SDL_RenderGeometry calls; big ones get a texture of their own.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/sprite_image.h"

namespace engine::render_detail {

// One sprite's texture on one renderer: a region of an atlas page or a texture of its own.
struct CachedTexture {
  std::weak_ptr<SpriteImage> owner;
  std::uint64_t generation = 0;
  SDL_Texture* texture = nullptr;
  SDL_Rect rect{};           // the picture's pixels within `texture`
  int textureWidth = 0;      // of the whole texture (page), for texture coordinates
  int textureHeight = 0;
  int page = -1;             // atlas page index, -1 when the texture is its own
  // Software targets only: the picture as a run-length encoded surface, for direct 1:1 blits
  // (made on first use; null until then).
  SDL_Surface* surface = nullptr;
  std::uint64_t surfaceGeneration = 0;
  // Software targets only: the picture as premultiplied ARGB words, for the compositor.
  std::vector<std::uint32_t> premultiplied;
  std::uint64_t premultipliedGeneration = 0;
};

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for a picture, made or re-uploaded as needed; null when it cannot be made.
  // Valid until the next beginFrame().
  CachedTexture* get(const std::shared_ptr<SpriteImage>& image);
  // The picture as a surface for direct blits onto a software target; null when it cannot be
  // made. Valid until the next beginFrame().
  SDL_Surface* surface(const std::shared_ptr<SpriteImage>& image, CachedTexture& entry);
  // The picture as premultiplied ARGB (width * height words, row 0 at the top), made on first
  // use. Valid until the next beginFrame().
  const std::uint32_t* premultiplied(const std::shared_ptr<SpriteImage>& image, CachedTexture& entry);
  // Between frames: forgets pictures that are gone, and repacks the atlas when it has filled up
  // and some of it is held by pictures that are gone (a full atlas of live pictures stays as it
  // is: the rest get textures of their own rather than repacking every frame).
  void beginFrame();
  // Forgets pictures that are gone now (beginFrame does so every 120 frames).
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
  bool upload(SDL_Texture* texture, const SDL_Rect& rect, const SpriteImage& image);
  void clearAll();
  static void release(CachedTexture& e);

  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, CachedTexture> entries_;
  std::vector<Page> pages_;
  std::vector<std::uint32_t> convert_;  // upload scratch
  bool repack_ = false;
  int framesSinceSweep_ = 0;
  std::int64_t wastedArea_ = 0;  // atlas pixels held by pictures that are gone or re-made
};

}  // namespace engine::render_detail
