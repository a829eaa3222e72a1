/*
 * Moves pictures between PNG files, SDL surfaces and PixelImage. Saving copies the image into a
 * temporary surface for SDL_image; loading reads the whole file into memory first and decodes from
 * there. Failures come back as false, null or an empty image, and savePng and loadPng write the
 * log line.
 */
#include "engine/render/pixel_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <cstdio>

#include "engine/platform/log.h"
#include "engine/render/sdl_util.h"

namespace engine {

Color PixelImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // Four bytes per pixel, rows packed without gaps: in an image 4 wide, x 1, y 2 starts at byte (2
  // * 4 + 1) * 4 = 36.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool savePng(const PixelImage& image, const std::string& path) {
  SDL_Surface* s = render_detail::imageToSurface(image);
  if (!s) {
    log::error("render: cannot write '" + path + "': the picture is empty");
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log::error("render: cannot write '" + path + "': " + SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

PixelImage loadPng(const std::string& path) {
  std::string data;
  if (!render_detail::readFile(path, data)) {
    log::error("render: cannot read picture '" + path + "': no such file");
    return {};
  }
  std::string why;
  PixelImage img =
      render_detail::decodePicture({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, why);
  // The reason completes the sentence after "it", so decodePicture has to word it that way.
  if (img.empty()) log::error("render: cannot read picture '" + path + "': it " + why);
  return img;
}

namespace render_detail {

PixelImage surfaceToImage(SDL_Surface* surface) {
  PixelImage img;
  if (!surface) return img;
  // Converting makes a separate surface with bytes in R, G, B, A order; it is freed below, while
  // the caller's surface stays the caller's.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed width * 4, while the image has no
  // padding.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&img.rgba[static_cast<std::size_t>(y) * img.width * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

// The caller owns the result and must release it with SDL_FreeSurface. A buffer shorter than its
// stated size gives null, so the copy never reads past its end.
SDL_Surface* imageToSurface(const PixelImage& image) {
  if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                &image.rgba[static_cast<std::size_t>(y) * image.width * 4], static_cast<std::size_t>(image.width) * 4);
  SDL_UnlockSurface(s);
  return s;
}

bool readFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char chunk[16384];
  bool ok = true;
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. After a failed
  // read, out keeps the bytes read so far.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

}  // namespace render_detail
}  // namespace engine
