#include "engine/render/texture_cache.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine::render_detail {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() { clearAll(); }

void TextureCache::release(CachedTexture& e) {
  if (e.page < 0 && e.texture) SDL_DestroyTexture(e.texture);
  if (e.surface) SDL_FreeSurface(e.surface);
  e.texture = nullptr;
  e.surface = nullptr;
}

void TextureCache::clearAll() {
  for (auto& [serial, e] : entries_) release(e);
  entries_.clear();
  for (Page& p : pages_) SDL_DestroyTexture(p.texture);
  pages_.clear();
  repack_ = false;
}

void TextureCache::beginFrame() {
  if (repack_) {
    clearAll();  // everything still drawn is packed afresh on first use
    wastedArea_ = 0;
    return;
  }
  if (++framesSinceSweep_ >= 120) sweep();
}

void TextureCache::sweep() {
  framesSinceSweep_ = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.page >= 0) wastedArea_ += static_cast<std::int64_t>(it->second.rect.w) * it->second.rect.h;
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

bool TextureCache::place(int w, int h, int& page, SDL_Rect& rect) {
  const int pw = w + kPadding, ph = h + kPadding;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Page& p = pages_[i];
    if (p.x + pw > kPageSize) {  // next shelf
      p.y += p.shelfHeight;
      p.x = 0;
      p.shelfHeight = 0;
    }
    if (p.y + ph > kPageSize) continue;
    rect = {p.x, p.y, w, h};
    p.x += pw;
    p.shelfHeight = std::max(p.shelfHeight, ph);
    page = static_cast<int>(i);
    return true;
  }
  if (static_cast<int>(pages_.size()) >= kMaxPages) {
    if (wastedArea_ > 0) repack_ = true;
    return false;
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
  if (!t) return false;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // A new page starts clear, so the padding between pictures is transparent.
  convert_.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0u);
  SDL_UpdateTexture(t, nullptr, convert_.data(), kPageSize * 4);
  pages_.push_back({t, 0, 0, 0});
  return place(w, h, page, rect);
}

bool TextureCache::upload(SDL_Texture* texture, const SDL_Rect& rect, const SpriteImage& image) {
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  if (image.rgba.size() < n * 4) return false;
  convert_.resize(n);
  const std::uint8_t* p = image.rgba.data();
  for (std::size_t i = 0; i < n; ++i, p += 4)
    convert_[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
  return SDL_UpdateTexture(texture, &rect, convert_.data(), image.width * 4) == 0;
}

CachedTexture* TextureCache::get(const std::shared_ptr<SpriteImage>& image) {
  if (!image) return nullptr;
  image->refresh();
  if (image->width <= 0 || image->height <= 0) return nullptr;
  auto [it, fresh] = entries_.try_emplace(image->serial);
  CachedTexture& e = it->second;
  if (!fresh && e.generation == image->generation && e.texture) return &e;

  const bool sameSize = !fresh && e.texture && e.rect.w == image->width && e.rect.h == image->height;
  if (!sameSize) {
    if (!fresh && e.page >= 0) wastedArea_ += static_cast<std::int64_t>(e.rect.w) * e.rect.h;
    release(e);
    e = CachedTexture{};
    e.owner = image;
    int page = -1;
    SDL_Rect rect{};
    if (image->width <= kAtlasMaxSide && image->height <= kAtlasMaxSide && place(image->width, image->height, page, rect)) {
      e.texture = pages_[static_cast<std::size_t>(page)].texture;
      e.page = page;
      e.rect = rect;
      e.textureWidth = e.textureHeight = kPageSize;
    } else {
      e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image->width,
                                    image->height);
      if (!e.texture) {
        log::error(std::string("render: cannot make a texture: ") + SDL_GetError());
        entries_.erase(it);
        return nullptr;
      }
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
      e.rect = {0, 0, image->width, image->height};
      e.textureWidth = image->width;
      e.textureHeight = image->height;
    }
  }
  upload(e.texture, e.rect, *image);
  e.generation = image->generation;
  return &e;
}

const std::uint32_t* TextureCache::premultiplied(const std::shared_ptr<SpriteImage>& image, CachedTexture& e) {
  if (e.premultipliedGeneration == image->generation && !e.premultiplied.empty()) return e.premultiplied.data();
  const std::size_t n = static_cast<std::size_t>(image->width) * image->height;
  if (n == 0 || image->rgba.size() < n * 4) return nullptr;
  e.premultiplied.resize(n);
  const std::uint8_t* p = image->rgba.data();
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const std::uint32_t a = p[3];
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    e.premultiplied[i] = (a << 24) | (mul(p[0]) << 16) | (mul(p[1]) << 8) | mul(p[2]);
  }
  e.premultipliedGeneration = image->generation;
  return e.premultiplied.data();
}

SDL_Surface* TextureCache::surface(const std::shared_ptr<SpriteImage>& image, CachedTexture& e) {
  if (e.surface && e.surfaceGeneration == image->generation) return e.surface;
  if (e.surface) SDL_FreeSurface(e.surface);
  e.surface = nullptr;
  const std::size_t n = static_cast<std::size_t>(image->width) * image->height;
  if (image->rgba.size() < n * 4) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  const std::uint8_t* p = image->rgba.data();
  for (int y = 0; y < image->height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch);
    for (int x = 0; x < image->width; ++x, p += 4)
      row[x] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
  }
  SDL_UnlockSurface(s);
  // Run-length encoding skips the clear pixels and copies the opaque ones: sprites blend only
  // at their soft edges, several times faster than a pixel-by-pixel blend.
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceRLE(s, 1);
  e.surface = s;
  e.surfaceGeneration = image->generation;
  return s;
}

}  // namespace engine::render_detail
