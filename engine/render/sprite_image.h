#pragma once
// Internal to engine/render: the pixels behind a sprite and where they came from. An SVG's
// pixels are made on first use (a draw or a pixel query), at the size the window's scale asks
// for, from the baked picture folder when it holds that picture at that size, else by
// rasterising; they may be dropped again while nothing holds the sprite (the picture memory is
// bounded: see sprite.cpp) and are made again when next drawn. Renderers key their textures on
// `serial` and re-upload when `generation` changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::render_detail {

struct SpriteImage {
  SpriteImage();
  ~SpriteImage();
  SpriteImage(const SpriteImage&) = delete;
  SpriteImage& operator=(const SpriteImage&) = delete;
  const std::uint64_t serial;     // unique for the process
  std::uint64_t generation = 1;   // bumped whenever the picture's look changes (a new scale)
  int width = 0;                  // known before the pixels are made (from the SVG's declared size)
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, row 0 at the top; empty until made
  // What the software compositor draws from (soft_blend.h): premultiplied ARGB and each row's
  // runs of pixels that are not clear. An SVG picture lets its straight pixels go once these are
  // made (they are made again if a texture needs them).
  std::vector<std::uint32_t> premultiplied, runs, rowRuns;
  std::uint64_t softGeneration = 0;

  // Vector source: kept so the picture can be rasterised again at another scale or after its
  // pixels were dropped.
  std::string svg;
  std::uint64_t svgHash = 0;   // of the file's bytes (0 until first needed): with the pixel size,
                               // the baked picture's key
  std::string source;          // the file, for log lines
  Vec2 worldSize{};            // world units the SVG covers
  float rasterScale = 0;       // the spriteRasterScale() `width` and `height` are for
  bool failed = false;         // the SVG could not be rasterised: the checker stands in
  std::uint64_t lastUse = 0;   // picture-memory clock at its last draw, for least-recently-used

  // Follows a changed window scale: the new pixel size, the old pixels dropped. Makes nothing.
  void refresh();
  // Makes the straight pixels if they are not there (see above). False when there are none.
  bool ensurePixels();
  // Makes the compositor's form if it is not there. False when there are no pixels.
  bool ensureSoft();
  // Drops every form of an SVG picture's pixels (they can be made again); false for others.
  bool dropPixels();
  bool resident() const { return !rgba.empty() || !premultiplied.empty(); }
  bool vector() const { return !svg.empty(); }
};

// Pixel size of `worldUnits` at `scale` (100 px per unit), clamped to 1..kMaxPictureSide.
int rasterPixels(float worldUnits, float scale);
// The largest side any picture may have, SVG or PNG, in pixels.
inline constexpr int kMaxPictureSide = 4096;

// The baked picture folder (pictures rasterised at build time, see bake_pictures.cpp); empty for
// none. Defaults to $CASTLEBRIGHT_PICTURES, else the build's folder.
const std::string& bakedPictureDir();
void setBakedPictureDir(std::string dir);
// The baked file that holds `image` at its current pixel size.
std::string bakedPicturePath(const std::string& dir, const SpriteImage& image);
// Writes the image's pixels as a baked picture (run-length encoded); false on failure.
bool writeBakedPicture(const std::string& path, const SpriteImage& image);
// Reads a baked picture of exactly width x height into `rgba`; false when absent or damaged.
bool readBakedPicture(const std::string& path, int width, int height, std::vector<std::uint8_t>& rgba);

// 64-bit FNV-1a of some bytes.
std::uint64_t contentHash(const std::string& bytes);

// Picture memory: bytes of pixels (every form) made for SVG pictures and resident now, and the bound
// (least recently drawn pictures that no sprite outside the name cache holds are dropped first).
std::size_t residentPictureBytes();
// Pictures whose pixels were dropped so far (texture caches let their copies go when it moves).
std::uint64_t droppedPictureCount();
// Advances the picture-memory clock (once per rendered frame).
void tickPictureClock();
// Marks the image as drawn now.
void touchPicture(SpriteImage& image);

}  // namespace engine::render_detail
