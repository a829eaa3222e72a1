/*
 * Turns UTF-8 text into lines, sizes and pixels with SDL_ttf. Measuring, counting and rendering
 * all take a cached font from font() and their lines from layoutLines, so they agree on where text
 * breaks. renderText then rasterises line by line into one image. TextTexture keeps such an image
 * as a sprite, rendered at the current raster scale but reported in design pixels, and rebuilds it
 * when its inputs or that scale change.
 */
#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/sdl_util.h"

namespace engine {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
constexpr int kMaxPixelSize = 512;

// Open fonts by (bold, pixel size), kept for the process (opening one reads the whole file) and
// closed at exit.
struct FontCache {
  bool initialised = false;
  bool failed = false;
  bool toldMissing = false;  // one line, not one per label
  std::map<std::pair<bool, int>, TTF_Font*> fonts;
  // Fonts have to be closed before TTF_Quit shuts the library down, and TTF_Quit is called only if
  // TTF_Init succeeded.
  ~FontCache() {
    for (auto& [key, f] : fonts)
      if (f) TTF_CloseFont(f);
    if (initialised) TTF_Quit();
  }
};

TTF_Font* font(bool bold, int pixelSize) {
  static FontCache cache;
  // A failed library start is remembered, so later calls return null at once without another
  // attempt or log line.
  if (cache.failed) return nullptr;
  if (!cache.initialised) {
    if (TTF_Init() != 0) {
      log::error(std::string("render: the text library did not start: ") + TTF_GetError());
      cache.failed = true;
      return nullptr;
    }
    cache.initialised = true;
  }
  // Clamping comes before the key is built, so sizes 600 and 512 share one open font.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto key = std::make_pair(bold, pixelSize);
  auto it = cache.fonts.find(key);
  if (it != cache.fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixelSize);
  if (!f && !cache.toldMissing) {
    log::error(std::string("render: font '") + (bold ? kBoldFont : kRegularFont) + "' missing: " + TTF_GetError());
    cache.toldMissing = true;
  }
  // A null from a failed open is stored too, so that size and weight is not tried again.
  cache.fonts[key] = f;
  return f;
}

std::string withoutZeroWidth(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Near the end substr gives fewer than three bytes, which cannot equal the mark, so the test
    // needs no length check.
    if (s.substr(i, kZeroWidthSpace.size()) == kZeroWidthSpace) {
      i += kZeroWidthSpace.size();
      continue;
    }
    out += s[i++];
  }
  return out;
}

int widthOf(TTF_Font* f, std::string_view visible) {
  std::string t = withoutZeroWidth(visible);
  while (!t.empty() && t.back() == ' ') t.pop_back();  // trailing spaces take no room at a break
  if (t.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(f, t.c_str(), &w, &h);
  return w;
}

// Bytes in the character that starts with this byte: 0xE2 >> 4 is 0xE, so 3. A stray continuation
// byte counts as 1, which keeps scans moving forward.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Splits a word too wide for a line between letters: the longest head that fits, at least one letter.
std::size_t fittingPrefix(TTF_Font* f, std::string_view word, int width) {
  // `word` must not be empty. The first letter is taken even when it is wider than the line, so
  // the caller's splitting always makes progress.
  std::size_t best = utf8Length(static_cast<unsigned char>(word[0]));
  for (std::size_t i = best; i < word.size();) {
    std::size_t next = i + utf8Length(static_cast<unsigned char>(word[i]));
    if (widthOf(f, word.substr(0, next)) > width) break;
    best = next;
    i = next;
  }
  // A character cut short at the end of the text can push `best` past the last byte, hence the
  // limit.
  return std::min(best, word.size());
}

// The text as lines (zero-width spaces already removed).
std::vector<std::string> layoutLines(TTF_Font* f, std::string_view text, int wrapWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    // Each newline closes a paragraph and the rest always forms one more, so "a\n" gives two
    // lines, the second empty.
    std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (wrapWidth <= 0) {
      lines.push_back(withoutZeroWidth(para));
    } else {
      // Words end after a space or at a zero-width space; each is tried on the current line.
      std::string line;
      std::size_t i = 0;
      bool any = false;
      while (i < para.size()) {
        std::size_t end = i;
        while (end < para.size() && para[end] != ' ' && para.substr(end, kZeroWidthSpace.size()) != kZeroWidthSpace) ++end;
        // The separator stays with the word before it, so joining words restores the spacing, and
        // a zero-width space stays in `line` until the line is stored.
        if (end < para.size()) end += para[end] == ' ' ? 1 : kZeroWidthSpace.size();
        std::string_view word = para.substr(i, end - i);
        i = end;
        // widthOf ignores trailing spaces, so "foo bar " still fits where "foo bar" just does. An
        // empty line skips this test, because the word has to start somewhere.
        if (!line.empty() && widthOf(f, line + std::string(word)) > wrapWidth) {
          lines.push_back(withoutZeroWidth(line));
          line.clear();
        }
        line += word;
        // Only a word that began the line can be too wide here. If four letters fit, "abcdefghij"
        // stores "abcd" and "efgh" and leaves "ij" in `line`, where the next word may join it.
        while (widthOf(f, line) > wrapWidth) {  // one word wider than the line
          std::string visible = withoutZeroWidth(line);
          std::size_t cut = fittingPrefix(f, visible, wrapWidth);
          // A single letter wider than the wrap width cannot be split, so it stays whole and the
          // line exceeds the width.
          if (cut >= visible.size()) break;
          lines.push_back(visible.substr(0, cut));
          line = visible.substr(cut);
        }
        any = true;
      }
      // An empty paragraph still adds an empty line, so blank lines keep their height.
      if (!line.empty() || !any) lines.push_back(withoutZeroWidth(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (auto& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return lines;
}

}  // namespace

Vec2 measureText(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return {0, 0};
  TTF_Font* f = font(style.bold, style.pixelSize);
  if (!f) return {0, 0};
  auto lines = layoutLines(f, utf8, style.wrapWidthPx);
  int w = 0;
  for (auto& l : lines) w = std::max(w, widthOf(f, l));
  // The width is that of the widest line even when wrapping: with a wrap width of 200 and a widest
  // line of 150 this gives 150, while renderText makes an image 200 wide.
  return {static_cast<float>(w), static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines.size()))};
}

Vec2 measureText(std::string_view utf8, int pixelSize, bool bold, int wrapWidthPx) {
  TextStyle s;
  s.pixelSize = pixelSize;
  s.bold = bold;
  s.wrapWidthPx = wrapWidthPx;
  return measureText(utf8, s);
}

int countTextLines(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return 0;
  TTF_Font* f = font(style.bold, style.pixelSize);
  // Without a usable font the count is 0, as for empty text.
  return f ? static_cast<int>(layoutLines(f, utf8, style.wrapWidthPx).size()) : 0;
}

PixelImage renderText(std::string_view utf8, const TextStyle& style) {
  PixelImage out;
  out.width = out.height = 1;
  out.rgba.assign(4, 0);
  TTF_Font* f = utf8.empty() ? nullptr : font(style.bold, style.pixelSize);
  if (!f) return out;
  auto lines = layoutLines(f, utf8, style.wrapWidthPx);
  std::vector<int> widths;
  int w = 0;
  for (auto& l : lines) {
    widths.push_back(widthOf(f, l));
    w = std::max(w, widths.back());
  }
  const int skip = TTF_FontLineSkip(f);
  // The wrap width is a minimum here, since a line holding one oversized letter can be wider. The
  // outer max keeps text made only of newlines at least one pixel wide.
  const int boxW = std::max(style.wrapWidthPx > 0 ? std::max(style.wrapWidthPx, w) : w, 1);
  const int boxH = std::max(skip * static_cast<int>(lines.size()), 1);
  out.width = boxW;
  out.height = boxH;
  out.rgba.assign(static_cast<std::size_t>(boxW) * boxH * 4, 0);
  // Channels are clamped first so the byte conversion cannot wrap; 0.5 becomes 128.
  const SDL_Color c{static_cast<Uint8>(std::lround(std::clamp(style.color.r, 0.f, 1.f) * 255)),
                    static_cast<Uint8>(std::lround(std::clamp(style.color.g, 0.f, 1.f) * 255)),
                    static_cast<Uint8>(std::lround(std::clamp(style.color.b, 0.f, 1.f) * 255)),
                    static_cast<Uint8>(std::lround(std::clamp(style.color.a, 0.f, 1.f) * 255))};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Nothing is drawn for an empty line, but its row stays reserved because y comes from the
    // index.
    if (lines[i].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i].c_str(), c);
    if (!s) continue;
    PixelImage line = render_detail::surfaceToImage(s);
    SDL_FreeSurface(s);
    int x = 0;
    // In a box 200 wide, a line of 150 starts at x 25 when centred and at 50 when right-aligned.
    if (style.align == TextAlign::Center) x = (boxW - widths[i]) / 2;
    else if (style.align == TextAlign::Right) x = boxW - widths[i];
    const int y = static_cast<int>(i) * skip;
    for (int row = 0; row < line.height && y + row < boxH; ++row) {
      for (int col = 0; col < line.width && x + col < boxW; ++col) {
        if (x + col < 0) continue;
        const std::uint8_t* src = &line.rgba[(static_cast<std::size_t>(row) * line.width + col) * 4];
        std::uint8_t* dst = &out.rgba[(static_cast<std::size_t>(y + row) * boxW + x + col) * 4];
        // A line's surface can be taller than the line skip and overlap its neighbour. Keeping the
        // pixel with the higher alpha stops the clear rows of one line from erasing the descenders
        // of the line above.
        if (src[3] > dst[3]) std::copy(src, src + 4, dst);
      }
    }
  }
  return out;
}

PixelImage renderText(std::string_view utf8, int pixelSize, bool bold, Color color, int wrapWidthPx,
                      TextAlign align) {
  TextStyle s;
  s.pixelSize = pixelSize;
  s.bold = bold;
  s.color = color;
  s.wrapWidthPx = wrapWidthPx;
  s.align = align;
  return renderText(utf8, s);
}

// ---- TextTexture ----------------------------------------------------------------------------

bool TextTexture::set(std::string_view utf8, int designPixelSize, bool bold, int wrapWidthDesignPx, TextAlign align) {
  // `dirty_` starts true, so the first call always builds, even with values equal to the defaults.
  // Later calls compare the raster scale as well as the arguments.
  if (!dirty_ && text_ == utf8 && designPixelSize_ == designPixelSize && bold_ == bold &&
      wrapWidth_ == wrapWidthDesignPx && align_ == align && madeAtScale_ == spriteRasterScale())
    return false;
  text_ = std::string(utf8);
  designPixelSize_ = designPixelSize;
  bold_ = bold;
  wrapWidth_ = wrapWidthDesignPx;
  align_ = align;
  rebuild();
  return true;
}

void TextTexture::rebuild() {
  dirty_ = false;
  const float scale = spriteRasterScale();
  madeAtScale_ = scale;
  // The old picture is dropped before the early return, so switching to empty text leaves a null
  // sprite and a zero size.
  sprite_.reset();
  designSize_ = {};
  if (text_.empty() || designPixelSize_ <= 0) return;
  TextStyle st;
  st.pixelSize = std::max(1, static_cast<int>(std::lround(designPixelSize_ * scale)));
  st.bold = bold_;
  // A positive wrap width must not round down to 0, which would turn wrapping off.
  st.wrapWidthPx = wrapWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(wrapWidth_ * scale))) : 0;
  st.align = align_;
  PixelImage img = renderText(text_, st);
  // Dividing by the scale undoes the enlargement: at scale 1.5 an image 300 pixels wide is 200
  // design pixels, so the sprite is 2 world units wide.
  designSize_ = {img.width / scale, img.height / scale};
  sprite_ = spriteFromPixels("text", img.width, img.height, img.rgba, designSize_ / 100.0f);
}

const SpriteRef& TextTexture::sprite() {
  // Before the first set() there is nothing to rebuild, so the scale is not checked. A rebuild
  // replaces the sprite behind the returned reference.
  if (!dirty_ && madeAtScale_ != spriteRasterScale()) rebuild();
  return sprite_;
}

Vec2 TextTexture::designSize() {
  // Called for its effect: it rebuilds after a scale change, so the size matches the current
  // picture.
  sprite();
  return designSize_;
}

}  // namespace engine
