/*
 * Turns encoded bytes into pixels in stages, each of which can stop the work with an error text.
 * decodePicture has readPictureHeader pick a parser by the leading bytes, compares the declared
 * sides with maxSide, and only then lets SDL_image decode. The header parsers read big-endian
 * numbers, after checking that the span reaches that far.
 */
#include "engine/net/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/render/sdl_util.h"

namespace engine::net::detail {

namespace {

int be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
// Each shifted byte is widened to unsigned first: as a plain int, a leading byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool readPng(std::span<const std::uint8_t> b, PictureHeader& h, std::string& error) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
    error = "the PNG header is cut short or has no IHDR chunk";
    return false;
  }
  // The signature fills bytes 0 to 7, the length 8 to 11 and the type 12 to 15, so the width
  // starts at 16 and the height ends at 23; hence the 24 bytes required above.
  const std::uint32_t w = be32(b.data() + 16), hgt = be32(b.data() + 20);
  // The upper bound keeps both casts to int below from changing the value.
  if (w == 0 || hgt == 0 || w > 0x7fffffffu || hgt > 0x7fffffffu) {
    error = "the PNG declares a size of " + std::to_string(w) + "x" + std::to_string(hgt);
    return false;
  }
  h.format = PictureHeader::Format::Png;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(hgt);
  return true;
}

bool readJpeg(std::span<const std::uint8_t> b, PictureHeader& h, std::string& error) {
  // Walks the markers after SOI up to the first start-of-frame, which holds the size.
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) break;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      // One byte only, so that the last 0xFF of a run is still paired with its marker code.
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    const int length = be16(b.data() + i + 2);
    if (length < 2) break;
    // C4, C8 and CC lie inside the frame range but are no frames, so they are skipped by length
    // like other segments.
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Marker 2 bytes, length 2, precision 1, then height 2 and width 2: nine in all, with the
      // height first.
      if (i + 9 > b.size()) break;
      h.format = PictureHeader::Format::Jpeg;
      h.height = be16(b.data() + i + 5);
      h.width = be16(b.data() + i + 7);
      if (h.width == 0 || h.height == 0) {
        error = "the JPEG declares a size of " + std::to_string(h.width) + "x" + std::to_string(h.height);
        return false;
      }
      return true;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // scan data or the end before any frame
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
    // leads to 20. Lengths below 2 were turned away above.
    i += 2 + static_cast<std::size_t>(length);
  }
  error = "the JPEG header is cut short or declares no size";
  return false;
}

}  // namespace

bool readPictureHeader(std::span<const std::uint8_t> b, PictureHeader& h, std::string& error) {
  if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return readPng(b, h, error);
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return readJpeg(b, h, error);
  error = "not a PNG or JPEG picture (" + std::to_string(b.size()) + " bytes)";
  return false;
}

bool decodePicture(std::span<const std::uint8_t> bytes, int maxSide, PixelImage& out, std::string& error) {
  PictureHeader h;
  if (!readPictureHeader(bytes, h, error)) return false;
  if (h.width > maxSide || h.height > maxSide) {
    error = "the picture declares " + std::to_string(h.width) + "x" + std::to_string(h.height) +
            " pixels, more than the " + std::to_string(maxSide) + " allowed on a side";
    return false;
  }
  if (const std::string broken = render_detail::pngChunksBroken(bytes); !broken.empty()) {
    error = "the picture cannot be decoded: the PNG " + broken;
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close rw, on failure as well, so it is not closed here. The stream reads
  // straight from `bytes`, which must stay valid until the load returns.
  SDL_Surface* raw = rw ? IMG_LoadTyped_RW(rw, 1, h.format == PictureHeader::Format::Png ? "PNG" : "JPG") : nullptr;
  out = render_detail::surfaceToImage(raw);
  if (raw) SDL_FreeSurface(raw);
  // The header may lie about the pixels that follow: the decoded size is what counts.
  if (out.empty() || out.width != h.width || out.height != h.height) {
    error = std::string("the picture cannot be decoded: ") + (out.empty() ? IMG_GetError() : "its size differs from its header");
    // Failures before the decode leave `out` as the caller passed it; from here on a failure
    // leaves it empty, so an image of the wrong size never gets out.
    out = {};
    return false;
  }
  return true;
}

}  // namespace engine::net::detail
