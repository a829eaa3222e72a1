#pragma once
// Internal to engine/render: small SDL helpers shared by the loaders, text and the renderer.
#include <SDL.h>

#include <string>

#include "engine/render/pixel_image.h"

namespace engine::render_detail {

// The surface as straight RGBA bytes (row 0 at the top); empty when it cannot be converted.
PixelImage surfaceToImage(SDL_Surface* surface);
// A new RGBA32 surface holding a copy of the image (free with SDL_FreeSurface); null on failure.
SDL_Surface* imageToSurface(const PixelImage& image);
// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

}  // namespace engine::render_detail
