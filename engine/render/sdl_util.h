#pragma once
// Internal to engine/render: small SDL helpers shared by the loaders, text and the renderer.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/pixel_image.h"

namespace engine::render_detail {

// The surface as straight RGBA bytes (row 0 at the top); empty when it cannot be converted.
PixelImage surfaceToImage(SDL_Surface* surface);
// A new RGBA32 surface holding a copy of the image (free with SDL_FreeSurface); null on failure.
SDL_Surface* imageToSurface(const PixelImage& image);
// Decodes a PNG or JPEG. A PNG's declared size is checked before anything is decoded, so a
// small file that claims a huge picture costs nothing; any picture over kMaxPictureSide a side
// is refused. An empty image and, in `why`, what was wrong ("declares 100000x100000 pixels ...").
PixelImage decodePicture(std::span<const std::uint8_t> encoded, std::string& why);
// Why a PNG's header is refused (empty when it is fine or not a PNG at all).
std::string pictureTooLarge(std::span<const std::uint8_t> encoded);
// What is wrong with a PNG's list of chunks (empty when it is whole, or when the bytes are not a
// PNG): every chunk must lie inside the file, from the header to the end chunk, with image data
// among them. Checked before the image library sees a PNG: told of a chunk longer than the
// file, it goes on asking for the missing bytes for ever.
std::string pngChunksBroken(std::span<const std::uint8_t> encoded);
// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

}  // namespace engine::render_detail
