#pragma once
// Text rasterisation (SDL2_ttf, DejaVu Sans regular and bold). UTF-8 throughout; typographic
// marks such as U+2019 and U+2026 come from the font, and U+200B (zero-width space) is invisible
// and only marks a place where a line may break. Lines break at '\n', and when a wrap width is
// given, at spaces and zero-width spaces (a word longer than the width breaks between letters).
//
// Sizes are in pixels; a caller drawing at the design resolution passes its design pixel size
// times spriteRasterScale() to stay sharp on big windows (TextTexture does this itself).
// Works headless; the fonts load on first use (a missing font logs one line and text is empty).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/pixel_image.h"
#include "engine/render/sprite.h"

namespace engine {

enum class TextAlign : int { Left = 0, Center = 1, Right = 2 };

struct TextStyle {
  int pixelSize = 32;           // font size in pixels (the font's em height)
  bool bold = false;
  Color color = Color::white(); // baked into renderText's pixels
  int wrapWidthPx = 0;          // 0 = no wrapping (only '\n' breaks)
  TextAlign align = TextAlign::Left;
};

// Size in pixels the text takes: the widest line and the lines' total height. Cheap (no pixels).
Vec2 measureText(std::string_view utf8, const TextStyle& style);
Vec2 measureText(std::string_view utf8, int pixelSize, bool bold = false, int wrapWidthPx = 0);

// The text drawn into an RGBA image just large enough for it (at least 1x1); lines aligned
// within the widest line (or the wrap width when given). Empty text gives a 1x1 clear image.
PixelImage renderText(std::string_view utf8, const TextStyle& style);
PixelImage renderText(std::string_view utf8, int pixelSize, bool bold, Color color, int wrapWidthPx,
                      TextAlign align);

// How many lines the text takes with this style (after wrapping).
int countTextLines(std::string_view utf8, const TextStyle& style);

// A cached text picture to draw through DrawList: set() re-renders only when the text, size,
// boldness, wrap width or alignment changed (colour is not baked in: tint with the vertex
// colour). The sprite's world size is its design pixel size / 100, however sharp the raster.
class TextTexture {
 public:
  // `designPixelSize` and `wrapWidthDesignPx` are design pixels (100 = one world unit).
  // Returns true when the picture was re-made.
  bool set(std::string_view utf8, int designPixelSize, bool bold, int wrapWidthDesignPx, TextAlign align);
  // The picture as a sprite (white glyphs, straight alpha); null before the first set() or for
  // empty text. Re-rasterised when the window scale changed since it was made.
  const SpriteRef& sprite();
  // Size of the text in design pixels (0 when empty).
  Vec2 designSize();
  const std::string& text() const { return text_; }

 private:
  void rebuild();
  std::string text_;
  int designPixelSize_ = 0;
  bool bold_ = false;
  int wrapWidth_ = 0;
  TextAlign align_ = TextAlign::Left;
  float madeAtScale_ = 0;
  bool dirty_ = true;
  SpriteRef sprite_;
  Vec2 designSize_{};
};

}  // namespace engine
