#pragma once
// Sprites: named pictures with a size in world units. Game code holds them as SpriteRef (shared,
// immutable to it) and compares them by name. The pixels live in memory, so sprites work without
// a window; whichever renderer draws a sprite makes its own texture from them.
//
// Loading: loadSprite("Broom") reads <contentDir>/art/Broom.svg (else .png). An SVG's pixels are
// made lazily, when it is first drawn or its pixels are needed, at the pixel size the screen
// needs (world size * 100 px * the window's scale, see setSpriteRasterScale), and made again
// when that scale changes: a scene that is loaded but never drawn rasterises nothing. Pictures
// baked at build time for the 1280x720 design size (keyed by the SVG's bytes and the pixel
// size) are read instead of rasterised; see bakedPictureDir in sprite_image.h. A PNG keeps its
// pixels. Loaded sprites are cached by name: loading the same name twice gives the same
// SpriteRef. A missing or unreadable file gives a placeholder (a magenta/white checker, 1x1
// unit, with the requested name) and logs one line; loadSprite never returns null. An SVG that
// only fails when it is rasterised logs its line then and draws as the checker.
//
// World size: 100 px = 1 unit. An SVG's size comes from its width/height attributes (or viewBox);
// a sidecar <name>.sprite.json next to the picture may set {"size": [w, h], "pivot": [x, y]}
// (world units; pivot in 0..1 of the picture, (0,0) bottom-left). A PNG is 100 px per unit.
// Limits: no picture is over 4096 px a side (a PNG's header is checked before it is decoded), a
// world size is within (0, 1000] units and a pivot within 100 of the picture; anything else is
// refused with one log line (the file's placeholder, or the sidecar ignored).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class LoadContext;
struct RemapTable;

namespace render_detail {
struct SpriteImage;  // the pixels behind a sprite (internal to engine/render)
}

struct Sprite {
  std::string name;           // what game code compares ("Broom", "Portrait_3")
  Vec2 size{1, 1};            // world units at scale 1
  Vec2 pivot{0.5f, 0.5f};     // 0..1 of the picture, (0,0) = bottom-left; the object's origin
  bool placeholder = false;   // true for the checker shown in place of a missing picture

  // Pixel size of the picture as it stands now (after any re-rasterisation); 0 when empty.
  int pixelWidth() const;
  int pixelHeight() const;
  // True once the picture's pixels are made (an SVG is rasterised when it is first drawn or its
  // pixels are asked for; the sizes above never need that).
  bool rasterised() const;
  // The same at the design resolution: size * 100 (what a UI image's "native size" is).
  Vec2 designPixelSize() const { return size * 100.0f; }

  // Opaque to game code: the pixel source, shared by copies of the sprite.
  std::shared_ptr<render_detail::SpriteImage> image;
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Loads (or returns the cached) sprite `name` from the current engine's content folder
// (<contentDir>/art; "content" when the engine names none). Never null. Main thread.
SpriteRef loadSprite(std::string_view name);
// The same from an explicit art folder (tests, tools).
SpriteRef loadSpriteFrom(const std::string& artDir, std::string_view name);
// Drops every cached sprite (held SpriteRefs stay valid). Tests call this between cases.
void unloadAllSprites();

// Picture memory: SVG pictures' pixels are bounded to `bytes` (24 MB by default: the busiest room draws about 19 MB). Past it the
// least recently drawn pictures that no live sprite holds drop their pixels, to be made again
// (from the baked folder or by rasterising) when next drawn; pictures in use are never dropped.
void setPictureMemoryLimit(std::size_t bytes);
std::size_t pictureMemoryLimit();
std::size_t pictureMemoryInUse();  // bytes of SVG pixels made and not dropped

// A sprite from an encoded PNG or JPEG handed over at run time (a downloaded picture); 100 px =
// 1 unit. Broken data gives the placeholder and one log line. Not cached by name.
SpriteRef spriteFromImage(std::string name, std::span<const std::uint8_t> encodedPngOrJpeg);
// A sprite from raw RGBA pixels (width * height * 4 bytes, straight alpha, row 0 at the top);
// 100 px = 1 unit unless `worldSize` is given (non-zero). Not cached by name.
SpriteRef spriteFromPixels(std::string name, int width, int height, std::span<const std::uint8_t> rgba,
                           Vec2 worldSize = {});
// The placeholder checker under a name (what a failed load gives).
SpriteRef placeholderSprite(std::string name);

// The window's scale over the 1280x720 design size (2 on a 2560x1440 window). SVG sprites are
// rasterised at world size * 100 * scale pixels; changing the scale re-rasterises them lazily
// (on their next draw or pixel query). Set by AppWindow on resize; 1 by default.
void setSpriteRasterScale(float scale);
float spriteRasterScale();

// Sprite fields in describe() tables: scene data gives the sprite's name (a string) or null for
// none; lists of sprites work through std::vector<SpriteRef>.
template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<SpriteRef, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "sprite"; }
  static void load(SpriteRef& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(SpriteRef&, const RemapTable&) {}
};

}  // namespace engine
