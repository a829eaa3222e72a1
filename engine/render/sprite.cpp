#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/render/sdl_util.h"
#include "engine/render/soft_blend.h"
#include "engine/render/sprite_image.h"

namespace engine {

namespace render_detail {

namespace {
std::atomic<std::uint64_t> g_serial{1};
float g_rasterScale = 1.0f;

// Picture memory: what SVG pictures' pixels take now, the bound, and the clock that says which
// were drawn least recently.
std::size_t g_residentBytes = 0;
std::size_t g_pictureLimit = std::size_t{24} << 20;
std::uint64_t g_pictureClock = 1;
std::uint64_t g_droppedPictures = 0;

std::size_t pixelBytes(const SpriteImage& image) {
  return image.rgba.size() + 4 * (image.premultiplied.size() + image.runs.size() + image.rowRuns.size());
}

// Makes exactly width x height pixels of `svg`; false on failure.
bool rasteriseSvg(const std::string& svg, int width, int height, std::vector<std::uint8_t>& rgba) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) return false;
  PixelImage img = surfaceToImage(s);
  SDL_FreeSurface(s);
  if (img.empty()) return false;
  if (img.width == width && img.height == height) {
    rgba = std::move(img.rgba);
    return true;
  }
  // The rasteriser keeps the drawing's own proportions (and rounds up): the picture is fitted to
  // the size it is drawn at, nearest pixel, as the quad would have stretched it.
  rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * img.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * img.width / width);
      std::memcpy(&rgba[(static_cast<std::size_t>(y) * width + x) * 4],
                  &img.rgba[(static_cast<std::size_t>(sy) * img.width + sx) * 4], 4);
    }
  }
  return true;
}

void trimPictureMemory(const SpriteImage* keep);

// Magenta and white squares, 8 px each, so a missing or broken picture is plain to see.
void fillChecker(std::vector<std::uint8_t>& rgba, int width, int height) {
  rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (((x / 8) + (y / 8)) % 2 == 0) rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 1] = 0;
}
}  // namespace

int rasterPixels(float worldUnits, float scale) {
  const float px = worldUnits * 100.0f * scale;
  if (!(px >= 1)) return 1;  // also NaN
  if (px >= kMaxPictureSide) return kMaxPictureSide;
  return std::max(1, static_cast<int>(std::lround(px)));
}

SpriteImage::SpriteImage() : serial(g_serial.fetch_add(1)) {}

SpriteImage::~SpriteImage() {
  if (vector()) g_residentBytes -= std::min(g_residentBytes, pixelBytes(*this));
}

void SpriteImage::refresh() {
  if (!vector() || rasterScale == g_rasterScale) return;
  dropPixels();
  rasterScale = g_rasterScale;
  width = rasterPixels(worldSize.x, rasterScale);
  height = rasterPixels(worldSize.y, rasterScale);
  failed = false;
  ++generation;
}

bool SpriteImage::ensurePixels() {
  refresh();
  if (!rgba.empty()) return true;
  if (!vector() || width <= 0 || height <= 0) return false;
  const std::size_t before = pixelBytes(*this);
  bool ok = false;
  if (!failed) {
    if (svgHash == 0) svgHash = contentHash(svg);
    const std::string& baked = bakedPictureDir();
    ok = !baked.empty() && readBakedPicture(bakedPicturePath(baked, *this), width, height, rgba);
    if (!ok) ok = rasteriseSvg(svg, width, height, rgba);
    if (!ok) {
      // Logged once; the picture shows as the checker from now on (a new window scale tries again).
      log::error("render: sprite '" + source + "' could not be rasterised: " + IMG_GetError() + " (showing a placeholder)");
      failed = true;
      ++generation;
    }
  }
  if (failed) fillChecker(rgba, width, height);
  g_residentBytes += pixelBytes(*this) - before;
  lastUse = g_pictureClock;
  trimPictureMemory(this);
  return true;
}

bool SpriteImage::ensureSoft() {
  refresh();
  if (!premultiplied.empty() && softGeneration == generation) return true;
  if (!ensurePixels()) return false;
  const std::size_t before = vector() ? pixelBytes(*this) : 0;
  const std::size_t n = static_cast<std::size_t>(width) * height;
  if (rgba.size() < n * 4) return false;
  premultiplied.resize(n);
  const std::uint8_t* p = rgba.data();
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const std::uint32_t a = p[3];
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    premultiplied[i] = (a << 24) | (mul(p[0]) << 16) | (mul(p[1]) << 8) | mul(p[2]);
  }
  buildSoftRuns(premultiplied.data(), width, height, runs, rowRuns);
  softGeneration = generation;
  if (vector()) {
    // The straight pixels can be made again if a texture ever needs them.
    std::vector<std::uint8_t>().swap(rgba);
    g_residentBytes += pixelBytes(*this);
    g_residentBytes -= std::min(g_residentBytes, before);
    trimPictureMemory(this);
  }
  return true;
}

bool SpriteImage::dropPixels() {
  if (!vector() || !resident()) return false;
  g_residentBytes -= std::min(g_residentBytes, pixelBytes(*this));
  std::vector<std::uint8_t>().swap(rgba);
  std::vector<std::uint32_t>().swap(premultiplied);
  std::vector<std::uint32_t>().swap(runs);
  std::vector<std::uint32_t>().swap(rowRuns);
  ++g_droppedPictures;
  return true;
}

std::size_t residentPictureBytes() { return g_residentBytes; }
std::uint64_t droppedPictureCount() { return g_droppedPictures; }
void tickPictureClock() { ++g_pictureClock; }
void touchPicture(SpriteImage& image) { image.lastUse = g_pictureClock; }

std::uint64_t contentHash(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

namespace {
std::string& bakedDirSetting() {
  static std::string dir = [] {
    if (const char* env = std::getenv("CASTLEBRIGHT_PICTURES")) return std::string(env);
#ifdef CB_BAKED_PICTURE_DIR
    return std::string(CB_BAKED_PICTURE_DIR);
#else
    return std::string();
#endif
  }();
  return dir;
}
}  // namespace

const std::string& bakedPictureDir() { return bakedDirSetting(); }
void setBakedPictureDir(std::string dir) { bakedDirSetting() = std::move(dir); }

std::string bakedPicturePath(const std::string& dir, const SpriteImage& image) {
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%dx%d.pix", static_cast<unsigned long long>(image.svgHash), image.width,
                image.height);
  return dir + name;
}

// A baked picture: "CBPX", width, height (4 bytes each, little-endian), then runs of pixels:
// a 2-byte count n (little-endian); n < 0x8000: n literal RGBA pixels follow; else one pixel
// that repeats n - 0x7FFF times. Flat art is mostly long runs, so the files stay small and read
// back at memory speed.
bool writeBakedPicture(const std::string& path, const SpriteImage& image) {
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  if (n == 0 || image.rgba.size() != n * 4) return false;
  std::vector<std::uint8_t> out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::size_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 255));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'C', 'B', 'P', 'X'});
  put32(static_cast<std::uint32_t>(image.width));
  put32(static_cast<std::uint32_t>(image.height));
  const std::uint8_t* px = image.rgba.data();
  auto same = [&](std::size_t a, std::size_t b) { return std::memcmp(px + a * 4, px + b * 4, 4) == 0; };
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 0x8000 && same(i, i + run)) ++run;
    if (run >= 3) {
      put16(run + 0x7FFF);
      out.insert(out.end(), px + i * 4, px + i * 4 + 4);
      i += run;
      continue;
    }
    // Literals up to the next run of three.
    std::size_t lit = 0;
    while (i + lit < n && lit < 0x7FFF &&
           !(i + lit + 2 < n && same(i + lit, i + lit + 1) && same(i + lit, i + lit + 2)))
      ++lit;
    put16(lit);
    out.insert(out.end(), px + i * 4, px + (i + lit) * 4);
    i += lit;
  }
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (std::fclose(f) != 0 || !written) {
    std::remove(tmp.c_str());
    return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool readBakedPicture(const std::string& path, int width, int height, std::vector<std::uint8_t>& rgba) {
  std::string data;
  if (!readFile(path, data) || data.size() < 12 || data.compare(0, 4, "CBPX") != 0) return false;
  auto get32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<std::uint8_t>(data[at + i])) << (8 * i);
    return v;
  };
  if (get32(4) != static_cast<std::uint32_t>(width) || get32(8) != static_cast<std::uint32_t>(height)) return false;
  const std::size_t n = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> out(n * 4);
  std::size_t at = 12, i = 0;
  while (i < n) {
    if (at + 2 > data.size()) return false;
    std::size_t count = static_cast<std::uint8_t>(data[at]) | (std::size_t(static_cast<std::uint8_t>(data[at + 1])) << 8);
    at += 2;
    if (count >= 0x8000) {
      count -= 0x7FFF;
      if (at + 4 > data.size() || i + count > n) return false;
      for (std::size_t k = 0; k < count; ++k) std::memcpy(&out[(i + k) * 4], &data[at], 4);
      at += 4;
    } else {
      if (count == 0 || at + count * 4 > data.size() || i + count > n) return false;
      std::memcpy(&out[i * 4], &data[at], count * 4);
      at += count * 4;
    }
    i += count;
  }
  if (at != data.size()) return false;
  rgba = std::move(out);
  return true;
}

}  // namespace render_detail

using render_detail::SpriteImage;

namespace {

std::unordered_map<std::string, SpriteRef>& cache() {
  static std::unordered_map<std::string, SpriteRef> c;
  return c;
}

std::shared_ptr<SpriteImage> checkerImage() {
  auto img = std::make_shared<SpriteImage>();
  img->width = img->height = 64;
  render_detail::fillChecker(img->rgba, 64, 64);
  return img;
}

// The largest world size a picture may take (units; a 1280x720 screen is 12.8 x 7.2) and the
// farthest a pivot may lie outside its picture: beyond these a number is a mistake, not art.
constexpr float kMaxWorldSide = 1000.0f;
constexpr float kMaxPivot = 100.0f;

bool usableSize(Vec2 size) {
  return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0 && size.x <= kMaxWorldSide &&
         size.y <= kMaxWorldSide;
}
bool usablePivot(Vec2 pivot) {
  return std::isfinite(pivot.x) && std::isfinite(pivot.y) && std::fabs(pivot.x) <= kMaxPivot &&
         std::fabs(pivot.y) <= kMaxPivot;
}

// Reads a length attribute ("120", "120px", "120.5") of the <svg> element; 0 when absent or in
// units we cannot take as pixels (percentages); NaN when it is not a finite number.
float svgLength(const std::string& tag, const char* attr) {
  std::string key = std::string(" ") + attr + "=";
  std::size_t at = tag.find(key);
  if (at == std::string::npos) return 0;
  at += key.size();
  if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return 0;
  char quote = tag[at];
  std::size_t end = tag.find(quote, at + 1);
  if (end == std::string::npos) return 0;
  std::string v = tag.substr(at + 1, end - at - 1);
  char* rest = nullptr;
  float f = std::strtof(v.c_str(), &rest);
  if (!std::isfinite(f)) return std::numeric_limits<float>::quiet_NaN();
  std::string unit = rest ? std::string(rest) : std::string();
  if (unit.empty() || unit == "px") return f;
  if (unit == "pt") return f * 4.0f / 3.0f;
  return 0;
}

// The SVG's size in pixels from its width/height, else its viewBox; false if neither is usable
// (a size that is not a finite number, or larger than any picture may be, is not).
bool svgPixelSize(const std::string& svg, Vec2& out) {
  std::size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  std::size_t close = svg.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = svg.substr(open, close - open);
  for (char& c : tag)
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  const float w = svgLength(tag, "width"), h = svgLength(tag, "height");
  if (std::isnan(w) || std::isnan(h)) return false;
  if (w > 0 && h > 0) {
    out = {w, h};
    return usableSize(out / 100.0f);
  }
  std::size_t vb = tag.find("viewBox=");
  if (vb == std::string::npos) return false;
  float v[4] = {0, 0, 0, 0};
  const char* p = tag.c_str() + vb + 9;
  for (float& f : v) {
    while (*p == ' ' || *p == ',') ++p;
    char* rest = nullptr;
    f = std::strtof(p, &rest);
    if (rest == p) return false;
    p = rest;
  }
  if (!(v[2] > 0) || !(v[3] > 0)) return false;
  out = {v[2], v[3]};
  return usableSize(out / 100.0f);
}

// Applies <name>.sprite.json beside the picture, if there is one. A size or pivot that is not a
// pair of sensible numbers is refused whole (the picture keeps its own).
void applySidecar(const std::string& base, Sprite& s) {
  std::string text;
  if (!render_detail::readFile(base + ".sprite.json", text)) return;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
  Vec2 size = s.size, pivot = s.pivot;
  auto pair = [&](const char* key, Vec2& out) {
    if (!j.is_object() || !j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  };
  if (j.is_discarded() || !pair("size", size) || !pair("pivot", pivot)) {
    log::error("render: sprite settings '" + base + ".sprite.json' are not {\"size\": [w, h], \"pivot\": [x, y]}; ignored");
    return;
  }
  if (!usableSize(size) || !usablePivot(pivot)) {
    log::error("render: sprite settings '" + base + ".sprite.json' have a size or pivot out of range (size 0 to " +
               std::to_string(static_cast<int>(kMaxWorldSide)) + " units, pivot within " +
               std::to_string(static_cast<int>(kMaxPivot)) + "); ignored");
    return;
  }
  s.size = size;
  s.pivot = pivot;
}

// The width and height a PNG declares in its header, read before anything is decoded; false
// when the bytes do not start like a PNG.
bool pngDeclaredSize(std::span<const std::uint8_t> bytes, std::uint32_t& w, std::uint32_t& h) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return false;
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8) |
           bytes[at + 3];
  };
  w = be32(16);
  h = be32(20);
  return true;
}

}  // namespace

std::string render_detail::pngChunksBroken(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return {};
  bool imageData = false;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
                                 (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    const std::uint8_t* type = bytes.data() + at + 4;
    if (length > bytes.size() - at - 12)
      return "has a chunk of " + std::to_string(length) + " bytes running past the end of the file";
    if (std::memcmp(type, "IDAT", 4) == 0) imageData = true;
    if (std::memcmp(type, "IEND", 4) == 0) return imageData ? std::string() : "has no image data";
    at += 12 + length;
  }
  return "ends before its end chunk";
}

namespace {

// The width and height a JPEG declares in its frame header, found by walking its markers; false
// when none is found before the image data.
bool jpegDeclaredSize(std::span<const std::uint8_t> bytes, std::uint32_t& w, std::uint32_t& h) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xFF) return false;
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > bytes.size()) return false;
      h = (std::uint32_t(bytes[at + 5]) << 8) | bytes[at + 6];
      w = (std::uint32_t(bytes[at + 7]) << 8) | bytes[at + 8];
      return true;
    }
    if (marker == 0xDA || length < 2) return false;  // image data before any frame header
    at += 2 + length;
  }
  return false;
}

}  // namespace

namespace render_detail {

std::string pictureTooLarge(std::span<const std::uint8_t> encoded) {
  std::uint32_t w = 0, h = 0;
  if (!pngDeclaredSize(encoded, w, h) && !jpegDeclaredSize(encoded, w, h)) return {};
  if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(kMaxPictureSide) || h > static_cast<std::uint32_t>(kMaxPictureSide))
    return "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels (at most " +
           std::to_string(kMaxPictureSide) + " a side)";
  return {};
}

PixelImage decodePicture(std::span<const std::uint8_t> encoded, std::string& why) {
  why = pictureTooLarge(encoded);
  if (why.empty()) why = pngChunksBroken(encoded);
  if (!why.empty()) return {};
  // Only the two formats pictures come in are decoded, each by its own reader: left to guess,
  // the image library also reads formats whose headers we do not check (a file starting like a
  // paint program's layers asked for terabytes).
  static constexpr std::uint8_t kPng[4] = {0x89, 'P', 'N', 'G'}, kJpeg[3] = {0xFF, 0xD8, 0xFF};
  const char* type = nullptr;
  if (encoded.size() >= 4 && std::memcmp(encoded.data(), kPng, 4) == 0) type = "PNG";
  else if (encoded.size() >= 3 && std::memcmp(encoded.data(), kJpeg, 3) == 0) type = "JPG";
  if (!type) {
    why = "is not a PNG or JPEG";
    return {};
  }
  SDL_Surface* surf = nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  if (rw) surf = IMG_LoadTyped_RW(rw, 1, type);
  PixelImage pix = surfaceToImage(surf);
  if (surf) SDL_FreeSurface(surf);
  if (pix.empty()) {
    why = std::string("is not a readable PNG or JPEG (") + IMG_GetError() + ")";
    return {};
  }
  if (pix.width > kMaxPictureSide || pix.height > kMaxPictureSide) {  // a JPEG, whose header we do not read
    why = "is " + std::to_string(pix.width) + "x" + std::to_string(pix.height) + " pixels (at most " +
          std::to_string(kMaxPictureSide) + " a side)";
    return {};
  }
  return pix;
}

namespace {
// Drops the pixels of the least recently drawn SVG pictures that nothing but the name cache
// holds, until picture memory is within its bound again (or nothing more can go). `keep` is the
// picture just made, which is about to be drawn.
void trimPictureMemory(const SpriteImage* keep) {
  if (g_residentBytes <= g_pictureLimit) return;
  std::vector<SpriteImage*> idle;
  for (auto& [key, sprite] : cache()) {
    SpriteImage* img = sprite->image.get();
    if (!img || img == keep || !img->vector() || !img->resident()) continue;
    // Held by a live sprite renderer, image, list or a copy of the sprite: in use, never dropped.
    if (sprite.use_count() > 1 || sprite->image.use_count() > 1) continue;
    idle.push_back(img);
  }
  std::sort(idle.begin(), idle.end(), [](SpriteImage* a, SpriteImage* b) { return a->lastUse < b->lastUse; });
  for (SpriteImage* img : idle) {
    if (g_residentBytes <= g_pictureLimit) break;
    img->dropPixels();
  }
}
}  // namespace

}  // namespace render_detail

namespace {

SpriteRef loadUncached(const std::string& artDir, const std::string& name) {
  const std::string base = artDir + "/" + name;
  std::string data;
  if (render_detail::readFile(base + ".svg", data)) {
    Vec2 px;
    if (!svgPixelSize(data, px)) {
      log::error("render: sprite '" + base + ".svg' has no usable width/height or viewBox (showing a placeholder)");
      return placeholderSprite(name);
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->size = px / 100.0f;
    applySidecar(base, *s);
    // Nothing is rasterised yet: the pixels are made when the picture is first drawn.
    auto img = std::make_shared<SpriteImage>();
    img->svg = std::move(data);  // hashed when first drawn, for the baked picture's key
    img->source = base + ".svg";
    img->worldSize = s->size;
    img->refresh();
    s->image = std::move(img);
    return s;
  }
  if (render_detail::readFile(base + ".png", data)) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    std::string why;
    PixelImage pix = render_detail::decodePicture({bytes, data.size()}, why);
    if (pix.empty()) {
      log::error("render: sprite '" + base + ".png' " + why + " (showing a placeholder)");
      return placeholderSprite(name);
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->size = {pix.width / 100.0f, pix.height / 100.0f};
    applySidecar(base, *s);
    auto img = std::make_shared<SpriteImage>();
    img->width = pix.width;
    img->height = pix.height;
    img->rgba = std::move(pix.rgba);
    s->image = std::move(img);
    return s;
  }
  log::error("render: sprite '" + name + "' not found in " + artDir + " (showing a placeholder)");
  return placeholderSprite(name);
}

std::string artDirOfCurrentEngine() {
  Engine* e = Engine::currentOrNull();
  std::string content = e && !e->options().contentDir.empty() ? e->options().contentDir : std::string("content");
  return content + "/art";
}

}  // namespace

int Sprite::pixelWidth() const {
  if (!image) return 0;
  image->refresh();
  return image->width;
}

int Sprite::pixelHeight() const {
  if (!image) return 0;
  image->refresh();
  return image->height;
}

bool Sprite::rasterised() const { return image && image->resident(); }

SpriteRef loadSprite(std::string_view name) { return loadSpriteFrom(artDirOfCurrentEngine(), name); }

SpriteRef loadSpriteFrom(const std::string& artDir, std::string_view name) {
  std::string key = artDir + "\n" + std::string(name);
  auto& c = cache();
  auto it = c.find(key);
  if (it != c.end()) return it->second;
  // A missing sprite is cached as its placeholder too, so it logs once, not on every load.
  SpriteRef s = loadUncached(artDir, std::string(name));
  c.emplace(std::move(key), s);
  return s;
}

void unloadAllSprites() {
  for (auto& [key, sprite] : cache())
    if (sprite->image && sprite.use_count() == 1 && sprite->image.use_count() == 1) sprite->image->dropPixels();
  cache().clear();
}

void setPictureMemoryLimit(std::size_t bytes) {
  render_detail::g_pictureLimit = bytes;
  render_detail::trimPictureMemory(nullptr);
}
std::size_t pictureMemoryLimit() { return render_detail::g_pictureLimit; }
std::size_t pictureMemoryInUse() { return render_detail::g_residentBytes; }

SpriteRef placeholderSprite(std::string name) {
  static const std::shared_ptr<SpriteImage> checker = checkerImage();
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->size = {1, 1};
  s->placeholder = true;
  s->image = checker;
  return s;
}

SpriteRef spriteFromImage(std::string name, std::span<const std::uint8_t> encoded) {
  std::string why;
  PixelImage pix = render_detail::decodePicture(encoded, why);
  if (pix.empty()) {
    log::error("render: picture '" + name + "' (" + std::to_string(encoded.size()) + " bytes) " + why +
               " (showing a placeholder)");
    return placeholderSprite(std::move(name));
  }
  return spriteFromPixels(std::move(name), pix.width, pix.height, pix.rgba);
}

SpriteRef spriteFromPixels(std::string name, int width, int height, std::span<const std::uint8_t> rgba,
                           Vec2 worldSize) {
  if (width <= 0 || height <= 0 || width > render_detail::kMaxPictureSide || height > render_detail::kMaxPictureSide ||
      rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    log::error("render: picture '" + name + "' has " + std::to_string(rgba.size()) + " bytes for " +
               std::to_string(width) + "x" + std::to_string(height) + " pixels (showing a placeholder)");
    return placeholderSprite(std::move(name));
  }
  if (!std::isfinite(worldSize.x) || !std::isfinite(worldSize.y) || worldSize.x > kMaxWorldSide ||
      worldSize.y > kMaxWorldSide) {
    log::error("render: picture '" + name + "' asks for a world size out of range (showing it at 100 px a unit)");
    worldSize = {};
  }
  auto img = std::make_shared<SpriteImage>();
  img->width = width;
  img->height = height;
  img->rgba.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->size = (worldSize.x > 0 && worldSize.y > 0) ? worldSize : Vec2{width / 100.0f, height / 100.0f};
  s->image = std::move(img);
  return s;
}

void setSpriteRasterScale(float scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return;
  render_detail::g_rasterScale = scale;
}
float spriteRasterScale() { return render_detail::g_rasterScale; }

void FieldCodec<SpriteRef, void>::load(SpriteRef& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) out = nullptr;
  else if (j.is_string()) out = j.get<std::string>().empty() ? nullptr : loadSprite(j.get<std::string>());
  else ctx.error("a sprite name or null");
}

}  // namespace engine
