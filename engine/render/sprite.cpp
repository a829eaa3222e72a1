#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/render/sdl_util.h"
#include "engine/render/sprite_image.h"

namespace engine {

namespace render_detail {

namespace {
std::atomic<std::uint64_t> g_serial{1};
float g_rasterScale = 1.0f;
constexpr int kMaxRasterPixels = 4096;  // per side; bigger asks are clamped

int rasterPixels(float worldUnits, float scale) {
  return std::clamp(static_cast<int>(std::lround(worldUnits * 100.0f * scale)), 1, kMaxRasterPixels);
}
}  // namespace

SpriteImage::SpriteImage() : serial(g_serial.fetch_add(1)) {}

bool SpriteImage::rasterise(float scale) {
  int w = rasterPixels(worldSize.x, scale), h = rasterPixels(worldSize.y, scale);
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  rasterScale = scale;  // even on failure, so a broken picture is not retried every frame
  if (!s) return false;
  PixelImage img = surfaceToImage(s);
  SDL_FreeSurface(s);
  if (img.empty()) return false;
  width = img.width;
  height = img.height;
  rgba = std::move(img.rgba);
  ++generation;
  return true;
}

void SpriteImage::refresh() {
  if (!svg.empty() && rasterScale != g_rasterScale) rasterise(g_rasterScale);
}

}  // namespace render_detail

using render_detail::SpriteImage;

namespace {

std::unordered_map<std::string, SpriteRef>& cache() {
  static std::unordered_map<std::string, SpriteRef> c;
  return c;
}

std::shared_ptr<SpriteImage> checkerImage() {
  // Magenta and white squares, 8 px each, so a missing picture is plain to see.
  auto img = std::make_shared<SpriteImage>();
  img->width = img->height = 64;
  img->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
      std::uint8_t* p = &img->rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
      p[0] = 255;
      p[1] = magenta ? 0 : 255;
      p[2] = 255;
      p[3] = 255;
    }
  return img;
}

// Reads a length attribute ("120", "120px", "120.5") of the <svg> element; 0 when absent or in
// units we cannot take as pixels (percentages).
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
  std::string unit = rest ? std::string(rest) : std::string();
  if (unit.empty() || unit == "px") return f;
  if (unit == "pt") return f * 4.0f / 3.0f;
  return 0;
}

// The SVG's size in pixels from its width/height, else its viewBox; false if neither is usable.
bool svgPixelSize(const std::string& svg, Vec2& out) {
  std::size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  std::size_t close = svg.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = svg.substr(open, close - open);
  for (char& c : tag)
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  float w = svgLength(tag, "width"), h = svgLength(tag, "height");
  if (w > 0 && h > 0) {
    out = {w, h};
    return true;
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
  if (v[2] <= 0 || v[3] <= 0) return false;
  out = {v[2], v[3]};
  return true;
}

// Applies <name>.sprite.json beside the picture, if there is one.
void applySidecar(const std::string& base, Sprite& s) {
  std::string text;
  if (!render_detail::readFile(base + ".sprite.json", text)) return;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
  auto pair = [&](const char* key, Vec2& out) {
    if (!j.is_object() || !j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  };
  if (j.is_discarded() || !pair("size", s.size) || !pair("pivot", s.pivot))
    log::error("render: sprite settings '" + base + ".sprite.json' are not {\"size\": [w, h], \"pivot\": [x, y]}; ignored");
}

SpriteRef loadUncached(const std::string& artDir, const std::string& name) {
  const std::string base = artDir + "/" + name;
  std::string data;
  if (render_detail::readFile(base + ".svg", data)) {
    auto img = std::make_shared<SpriteImage>();
    Vec2 px;
    if (!svgPixelSize(data, px)) {
      log::error("render: sprite '" + base + ".svg' has no usable width/height or viewBox (showing a placeholder)");
      return placeholderSprite(name);
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->size = px / 100.0f;
    applySidecar(base, *s);
    img->svg = std::move(data);
    img->worldSize = s->size;
    if (!img->rasterise(spriteRasterScale())) {
      log::error("render: sprite '" + base + ".svg' could not be rasterised: " + IMG_GetError() +
                 " (showing a placeholder)");
      return placeholderSprite(name);
    }
    s->image = std::move(img);
    return s;
  }
  if (std::filesystem::exists(base + ".png")) {
    SDL_Surface* surf = IMG_Load((base + ".png").c_str());
    PixelImage pix = render_detail::surfaceToImage(surf);
    if (surf) SDL_FreeSurface(surf);
    if (pix.empty()) {
      log::error("render: sprite '" + base + ".png' could not be read: " + IMG_GetError() + " (showing a placeholder)");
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

void unloadAllSprites() { cache().clear(); }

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
  SDL_Surface* surf = nullptr;
  if (!encoded.empty()) {
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (rw) surf = IMG_Load_RW(rw, 1);
  }
  PixelImage pix = render_detail::surfaceToImage(surf);
  if (surf) SDL_FreeSurface(surf);
  if (pix.empty()) {
    log::error("render: picture '" + name + "' (" + std::to_string(encoded.size()) +
               " bytes) is not a readable PNG or JPEG (showing a placeholder)");
    return placeholderSprite(std::move(name));
  }
  return spriteFromPixels(std::move(name), pix.width, pix.height, pix.rgba);
}

SpriteRef spriteFromPixels(std::string name, int width, int height, std::span<const std::uint8_t> rgba,
                           Vec2 worldSize) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    log::error("render: picture '" + name + "' has " + std::to_string(rgba.size()) + " bytes for " +
               std::to_string(width) + "x" + std::to_string(height) + " pixels (showing a placeholder)");
    return placeholderSprite(std::move(name));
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
