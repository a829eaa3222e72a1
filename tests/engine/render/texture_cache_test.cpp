// The atlas behind sprite textures: small pictures share pages; a full atlas of live pictures
// is left alone (the overflow gets textures of its own) instead of being repacked every frame,
// and space held by pictures that are gone is won back by one repack.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

using namespace engine;
using engine::render_detail::TextureCache;

namespace {

struct Atlas : ::testing::Test {
  Atlas() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Atlas() override {
    cache.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SpriteRef picture(int side) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4, 200);
    return spriteFromPixels("p", side, side, px);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<TextureCache> cache;
};

TEST_F(Atlas, FullPagesOfLivePicturesStayAndSpaceOfGonePicturesIsWonBack) {
  ASSERT_NE(renderer, nullptr);
  cache = std::make_unique<TextureCache>(renderer);
  // 512 px pictures (the largest packed) go 3 by 3 on a 2048 page: 36 fit in the four pages, the rest overflow.
  std::vector<SpriteRef> pics;
  for (int i = 0; i < 40; ++i) pics.push_back(picture(512));
  int onPages = 0;
  for (auto& p : pics) onPages += cache->get(p->image)->page >= 0;
  EXPECT_EQ(onPages, 36);
  EXPECT_EQ(cache->pageCount(), static_cast<std::size_t>(TextureCache::kMaxPages));
  SDL_Texture* first = cache->get(pics[0]->image)->texture;

  cache->beginFrame();  // nothing to win back: the pages stay as they are
  EXPECT_EQ(cache->pageCount(), static_cast<std::size_t>(TextureCache::kMaxPages));
  EXPECT_EQ(cache->get(pics[0]->image)->texture, first);

  pics.erase(pics.begin(), pics.begin() + 10);  // ten packed pictures are gone
  cache->sweep();
  pics.push_back(picture(512));
  cache->get(pics.back()->image);  // does not fit: the next frame repacks
  cache->beginFrame();
  EXPECT_EQ(cache->pageCount(), 0u);
  onPages = 0;
  for (auto& p : pics) onPages += cache->get(p->image)->page >= 0;
  EXPECT_EQ(onPages, 31);  // every live picture is packed again
}

TEST_F(Atlas, BigPicturesHaveTheirOwnTextureAndRemadePicturesAreUploadedAgain) {
  cache = std::make_unique<TextureCache>(renderer);
  SpriteRef big = picture(TextureCache::kAtlasMaxSide + 1);
  EXPECT_EQ(cache->get(big->image)->page, -1);
  EXPECT_EQ(cache->pageCount(), 0u);

  // An SVG re-rasterised at another window scale gets a fresh region of the new size.
  SpriteRef star = loadSpriteFrom(std::string(CB_CONTENT_DIR) + "/art", "Star");
  EXPECT_EQ(cache->get(star->image)->rect.w, 60);
  setSpriteRasterScale(2);
  EXPECT_EQ(cache->get(star->image)->rect.w, 120);
  setSpriteRasterScale(1);
  unloadAllSprites();
}

}  // namespace
