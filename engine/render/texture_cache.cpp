/*
 * Gives each picture, keyed by serial, a place on one SDL renderer: a region of a shared atlas
 * page or a texture of its own. get() brings the picture up to date, chooses the place, and only
 * then makes and fills a texture if one is wanted. Atlas regions are not reused one by one;
 * abandoned ones add to wastedArea_, which lets place() ask for a full repack. That repack and the
 * sweeps run in beginFrame(), because they invalidate entries handed out during the frame.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine::render_detail {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// SDL_DestroyRenderer frees a renderer's textures itself, so the cache has to be destroyed before
// its renderer.
TextureCache::~TextureCache() { clearAll(); }

void TextureCache::release(CachedTexture& e) {
  // A page's texture is shared by other entries, so only a texture of the picture's own is
  // destroyed here; clearAll destroys the pages.
  if (e.page < 0 && e.texture) SDL_DestroyTexture(e.texture);
  e.texture = nullptr;
}

void TextureCache::clearAll() {
  for (auto& [serial, e] : entries_) release(e);
  entries_.clear();
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pages_.clear();
  repack_ = false;
}

void TextureCache::beginFrame() {
  if (repack_) {
    clearAll();  // everything still drawn is packed afresh on first use
    // Resetting this stops a full atlas of live pictures from asking for a repack again every
    // frame.
    wastedArea_ = 0;
    return;
  }
  // Pictures whose pixels were dropped to bound memory let their copies here go too.
  if (++framesSinceSweep_ >= 120 || droppedPictureCount() != droppedSeen_) sweep();
}

void TextureCache::sweep() {
  framesSinceSweep_ = 0;
  droppedSeen_ = droppedPictureCount();
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::shared_ptr<SpriteImage> owner = it->second.owner.lock();
    if (!owner || !owner->resident()) {
      // The region stays occupied until a repack; a 100 x 50 picture adds 5000 here, padding not
      // counted.
      if (it->second.page >= 0) wastedArea_ += static_cast<std::int64_t>(it->second.rect.w) * it->second.rect.h;
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// Shelf packing: pictures go left to right, and a new shelf starts below the tallest one so far. A
// 100 x 50 picture takes 102 x 52 with padding, so its neighbour starts at x 102 and the next
// shelf at least 52 lower.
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
    // The caller then falls back to a texture of the picture's own.
    return false;
  }
  pages_.push_back({nullptr, 0, 0, 0});  // its texture is made when a picture on it is first uploaded
  // This recurses once at most: get() passes sides up to 512, and 514 with padding fits an empty
  // page.
  return place(w, h, page, rect);
}

SDL_Texture* TextureCache::pageTexture(int page) {
  Page& p = pages_[static_cast<std::size_t>(page)];
  if (p.texture) return p.texture;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // A new page starts clear, so the padding between pictures is transparent.
  convert_.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0u);
  SDL_UpdateTexture(t, nullptr, convert_.data(), kPageSize * 4);
  // Swapping with an empty vector really frees the 16 MB page buffer, which clear() would keep as
  // capacity.
  std::vector<std::uint32_t>().swap(convert_);
  p.texture = t;
  return t;
}

bool TextureCache::upload(SDL_Texture* texture, const SDL_Rect& rect, const SpriteImage& image) {
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  // Guards the loop below against reading past a pixel buffer smaller than the stated size.
  if (image.rgba.size() < n * 4) return false;
  convert_.resize(n);
  const std::uint8_t* p = image.rgba.data();
  for (std::size_t i = 0; i < n; ++i, p += 4)
    convert_[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
  return SDL_UpdateTexture(texture, &rect, convert_.data(), image.width * 4) == 0;
}

CachedTexture* TextureCache::get(const std::shared_ptr<SpriteImage>& image, bool withTexture, bool ownTexture) {
  if (!image) return nullptr;
  // This comes first because it can change the width and height that everything below relies on.
  image->refresh();
  // A texture needs the straight pixels; a software target's entry only the size (its pixels
  // come through softPicture).
  if (withTexture ? !image->ensurePixels() : (image->width <= 0 || image->height <= 0)) return nullptr;
  touchPicture(*image);
  if (image->width <= 0 || image->height <= 0) return nullptr;
  // unordered_map keeps its elements in place when it grows, so entries returned earlier in the
  // frame survive new insertions.
  auto [it, fresh] = entries_.try_emplace(image->serial);
  CachedTexture& e = it->second;
  if (fresh) {
    e.owner = image;
    e.serial = image->serial;
  }
  // Where the picture goes (on every target alike, so a software frame counts the batches a GPU
  // one would make): a region of an atlas page, or a texture of its own.
  if (e.placed && (e.rect.w != image->width || e.rect.h != image->height)) {
    // After a size change the old region is only counted as waste, since the page still serves
    // other pictures; a texture of its own is destroyed.
    if (e.page >= 0) wastedArea_ += static_cast<std::int64_t>(e.rect.w) * e.rect.h;
    else if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.page = -1;
    e.placed = false;
  }
  if (!e.placed) {
    int page = -1;
    SDL_Rect rect{};
    if (image->width <= kAtlasMaxSide && image->height <= kAtlasMaxSide && place(image->width, image->height, page, rect)) {
      e.page = page;
      e.rect = rect;
      e.textureWidth = e.textureHeight = kPageSize;
    } else {
      e.page = -1;
      e.rect = {0, 0, image->width, image->height};
      e.textureWidth = image->width;
      e.textureHeight = image->height;
    }
    e.placed = true;
    // Pictures start at generation 1, so 0 forces an upload into the new place.
    e.generation = 0;
  }
  // Without a texture request the work ends here, with the place chosen but nothing created.
  if (!withTexture || (e.texture && e.generation == image->generation)) return &e;
  if (ownTexture && !e.texture && e.page >= 0) {
    // Leaves its (not yet uploaded) atlas region for a texture of its own.
    wastedArea_ += static_cast<std::int64_t>(e.rect.w) * e.rect.h;
    e.page = -1;
    e.rect = {0, 0, image->width, image->height};
    e.textureWidth = image->width;
    e.textureHeight = image->height;
  }
  if (!e.texture) {
    if (e.page >= 0) {
      e.texture = pageTexture(e.page);
    } else {
      e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image->width,
                                    image->height);
      if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
      }
    }
    if (!e.texture) {
      log::error(std::string("render: cannot make a texture: ") + SDL_GetError());
      // The entry is removed on failure, so the next get() starts again with a new place, and the
      // region it leaves counts as waste.
      if (e.page >= 0) wastedArea_ += static_cast<std::int64_t>(e.rect.w) * e.rect.h;
      release(e);
      entries_.erase(it);
      return nullptr;
    }
  }
  // A new look at the same size overwrites just its own rectangle, leaving the rest of the page
  // alone.
  upload(e.texture, e.rect, *image);
  e.generation = image->generation;
  return &e;
}

// Needs a non-null image, unlike get(). The result points into the image's own vectors without
// copying, so the image must outlive it and keep its pixels meanwhile.
SoftPicture TextureCache::softPicture(const std::shared_ptr<SpriteImage>& image) {
  SoftPicture sp;
  if (!image->ensureSoft()) return sp;
  sp.pixels = image->premultiplied.data();
  sp.width = image->width;
  sp.height = image->height;
  sp.runs = image->runs.data();
  sp.rowRuns = image->rowRuns.data();
  return sp;
}

}  // namespace engine::render_detail
