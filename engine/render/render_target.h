#pragma once
// Internal to engine/render: where frames go: an SDL renderer, the picture's area in its output
// and the textures made on it.
#include <SDL.h>

#include "engine/render/render_system.h"
#include "engine/render/texture_cache.h"

namespace engine {

struct RenderSystem::Target {
  // `window` is the window a software renderer draws into, `surface` the picture an offscreen
  // software renderer draws into (at most one of them; both null for a GPU renderer).
  Target(SDL_Renderer* r, SDL_Window* w, SDL_Surface* s) : renderer(r), window(w), surface(s), textures(r) {
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  // The surface a software renderer draws on, where sprites may be blitted directly; null for
  // GPU renderers. Fetched each frame: a resized window has a new one.
  SDL_Surface* softwareSurface() const {
    if (!software) return nullptr;
    if (surface) return surface;
    return window ? SDL_GetWindowSurface(window) : nullptr;
  }
  SDL_Renderer* renderer;
  SDL_Window* window;
  SDL_Surface* surface;
  bool software = false;
  SDL_Rect area{0, 0, 1280, 720};  // the 16:9 picture within the renderer's output, in pixels
  render_detail::TextureCache textures;
};

}  // namespace engine
