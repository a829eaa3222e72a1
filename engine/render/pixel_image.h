#pragma once
// PixelImage: a plain RGBA picture in memory (8 bits per channel, straight alpha, rows from the
// top). Text rasterisation, frame read-back and screenshots hand these around; no SDL needed to
// use one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row 0 at the top

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y counted from the TOP; (0,0,0,0) outside the image.
  Color at(int x, int y) const;
  // The same with y counted from the BOTTOM, as screen coordinates are (design pixels).
  Color atScreen(int x, int yFromBottom) const { return at(x, height - 1 - yFromBottom); }
};

// Writes the image as a PNG; false and one log line on failure.
bool savePng(const PixelImage& image, const std::string& path);
// Reads a PNG (or any format SDL_image reads) into RGBA; an empty image and one log line on failure.
PixelImage loadPng(const std::string& path);

}  // namespace engine
