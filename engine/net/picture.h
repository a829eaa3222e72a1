#pragma once
// Internal to engine/net: downloaded pictures, checked and decoded on the decoding thread.
// Only PNG and JPEG are taken. The size a picture declares in its header is read first and a
// picture larger than allowed is refused before any pixel is decoded, so a small file that
// claims to be huge costs nothing. Safe to call from any thread.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/pixel_image.h"

namespace engine::net::detail {

struct PictureHeader {
  enum class Format { Png, Jpeg } format = Format::Png;
  int width = 0;
  int height = 0;
};

// Reads the format and declared size; false and a one-line `error` for anything that is not a
// PNG or JPEG with a readable header.
bool readPictureHeader(std::span<const std::uint8_t> bytes, PictureHeader& header, std::string& error);
// Checks the header against `maxSide` and decodes to RGBA; false and `error` on failure.
bool decodePicture(std::span<const std::uint8_t> bytes, int maxSide, PixelImage& out, std::string& error);

}  // namespace engine::net::detail
