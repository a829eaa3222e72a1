/*
 * Opens an SDL window with a renderer, turns SDL events into Input calls in 1280x720 design
 * coordinates, and times and presents frames. The constructor builds in stages and returns at the
 * first failure, leaving the renderer null, which is what ok() tests. Event handling keeps the
 * picture area, the minimised state and the single pointer up to date in Impl. The RenderSystem
 * draws through the target that Impl owns, so the destructor detaches it before tearing anything
 * down.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/letterbox.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"

namespace engine {

namespace {
constexpr Vec2 kDesign{1280, 720};
}

struct AppWindow::Impl {
  Impl(Engine& e, WindowOptions o) : engine(e), options(std::move(o)) {}
  Engine& engine;
  WindowOptions options;
  // Set once SDL_InitSubSystem has succeeded, so that the destructor quits the subsystems just in
  // that case.
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<RenderSystem::Target> target;
  bool closed = false;
  bool minimised = false;
  bool fullscreen = false;
  // At most one of mouseHeld and fingerHeld is true: a press of either kind is ignored while the
  // other is held, so Input sees a single pointer.
  bool mouseHeld = false;
  bool fingerHeld = false;
  SDL_FingerID finger = 0;
  Uint64 lastCounter = 0;

  // The renderer is the last SDL object made, so having one implies there is a window too.
  bool ok() const { return renderer != nullptr; }

  // Where the 16:9 picture sits in the renderer's output, and how sharp sprites must be.
  void layout() {
    // Uses the renderer's output size, in real pixels, which on a high-DPI display can exceed the
    // window size. Adding 0.5 before the cast rounds to the nearest pixel. A 2560x1440 output
    // gives a picture 2560 wide and a raster scale of 2560 / 1280 = 2.
    if (!renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    PictureRect r = letterbox({static_cast<float>(w), static_cast<float>(h)}, kDesign);
    target->area = {static_cast<int>(r.x + 0.5f), static_cast<int>(r.y + 0.5f), static_cast<int>(r.width + 0.5f),
                    static_cast<int>(r.height + 0.5f)};
    if (r.width > 0) setSpriteRasterScale(r.width / kDesign.x);
  }

  Vec2 toDesign(float x, float y) const {
    // Mouse positions arrive in window units, not output pixels, so this divides by the window
    // size where layout() uses the output size.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return windowToDesign({x, y}, {static_cast<float>(w), static_cast<float>(h)}, kDesign);
  }

  void setMinimised(bool m) {
    // Several SDL events map to the same state, for example minimised and hidden; the callback
    // runs just when the state changes.
    if (m == minimised) return;
    minimised = m;
    if (options.onMinimised) options.onMinimised(m);
  }

  void handle(const SDL_Event& ev) {
    Input& in = Input::of(engine);
    switch (ev.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            layout();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            setMinimised(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            setMinimised(false);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // A key held down sends repeats; dropping them gives one keyDown for each press.
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_F11) {
          fullscreen = !fullscreen;
          // The desktop variant of fullscreen keeps the current display mode and resizes the
          // window to fit; 0 returns to windowed.
          SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          layout();
        } else if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
          in.keyDown(Key::Back);
        } else {
          in.keyDown(Key::Other);
        }
        break;
      // The mouse is the pointer; SDL's copies of touches as mouse events are dropped, since
      // the touches themselves are handled below.
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || fingerHeld) break;
        mouseHeld = true;
        in.pointerDown(toDesign(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || fingerHeld) break;
        in.pointerMove(toDesign(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        // A release counts only if its press was taken, so a press ignored during a touch does not
        // end in a stray pointerUp.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseHeld) break;
        mouseHeld = false;
        in.pointerUp(toDesign(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        break;
      // As on a phone, the first finger down is the pointer until it lifts; others are ignored.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units before toDesign(): 0.5 across a 1280-wide window becomes 640.
        const float x = ev.tfinger.x * static_cast<float>(w), y = ev.tfinger.y * static_cast<float>(h);
        if (ev.type == SDL_FINGERDOWN) {
          if (fingerHeld || mouseHeld) break;
          fingerHeld = true;
          // Later motion and lift events are matched against this id, so a second finger can
          // neither drag nor release the pointer.
          finger = ev.tfinger.fingerId;
          in.pointerDown(toDesign(x, y));
        } else if (fingerHeld && ev.tfinger.fingerId == finger) {
          if (ev.type == SDL_FINGERMOTION) {
            in.pointerMove(toDesign(x, y));
          } else {
            fingerHeld = false;
            in.pointerUp(toDesign(x, y));
          }
        }
        break;
      }
      default:
        break;
    }
  }
};

AppWindow::AppWindow(Engine& engine, WindowOptions options) : impl_(std::make_unique<Impl>(engine, std::move(options))) {
  Impl& m = *impl_;
  // The hint has to be set before video starts, since SDL picks its driver then. Override priority
  // makes it win over an SDL_VIDEODRIVER environment variable.
  if (m.options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error(std::string("window: video did not start: ") + SDL_GetError());
    return;
  }
  m.videoStarted = true;
  // A zero or negative size from the options becomes 1.
  const int w = std::max(m.options.width, 1), h = std::max(m.options.height, 1);
  m.window = SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window) {
    log::error(std::string("window: cannot open a window: ") + SDL_GetError());
    return;
  }
  if (!m.options.headless) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (m.options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    m.renderer = SDL_CreateRenderer(m.window, -1, flags);
  }
  // Headless (and any machine without a usable GPU renderer) draws with the software renderer.
  if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  if (!m.renderer) {
    log::error(std::string("window: cannot make a renderer: ") + SDL_GetError());
    return;
  }
  m.target = std::make_unique<RenderSystem::Target>(m.renderer, m.window, nullptr);
  // layout() writes into the target's area, so the target must exist first; running it before
  // attach() means the RenderSystem receives an area already set.
  m.layout();
  Input::of(engine).setScreenSize(kDesign);  // pointer coordinates stay in design pixels
  if (RenderSystem* rs = engine.system<RenderSystem>()) rs->attach(m.target.get());
  // Read last, so the time spent opening the window is not charged to the first frame.
  m.lastCounter = SDL_GetPerformanceCounter();
}

// Runs after a partly failed constructor as well, hence the test before each release. The
// RenderSystem is detached only if it still draws to this window's target, so a target attached by
// someone else stays.
AppWindow::~AppWindow() {
  Impl& m = *impl_;
  if (RenderSystem* rs = m.engine.system<RenderSystem>())
    if (rs->attached() == m.target.get()) rs->attach(nullptr);
  m.target.reset();  // textures before their renderer
  if (m.renderer) SDL_DestroyRenderer(m.renderer);
  if (m.window) SDL_DestroyWindow(m.window);
  if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // layout() changed this scale, which is not held in the window, so it is put back by hand.
  setSpriteRasterScale(1);
}

bool AppWindow::ok() const { return impl_->ok(); }

bool AppWindow::pumpEvents() {
  Impl& m = *impl_;
  if (!m.ok()) return false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) m.handle(ev);
  // Minimised: nothing is seen, so the loop idles instead of spinning through frames.
  if (m.minimised && !m.options.headless) SDL_Delay(50);
  return !m.closed && !m.engine.quitRequested();
}

double AppWindow::frameSeconds() {
  Impl& m = *impl_;
  if (m.options.headless) return m.options.fixedFrameSeconds;
  const Uint64 now = SDL_GetPerformanceCounter();
  // Ticks divided by ticks per second: 1,000,000 ticks at 10,000,000 per second make 0.1 s.
  double s = static_cast<double>(now - m.lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
  m.lastCounter = now;
  // A stall (a dragged window, a debugger) counts as a quarter second, not as a leap.
  return std::clamp(s, 0.0, 0.25);
}

void AppWindow::present() {
  if (impl_->ok()) SDL_RenderPresent(impl_->renderer);
}

bool AppWindow::screenshot(const std::string& pngPath) {
  RenderSystem* rs = impl_->engine.system<RenderSystem>();
  if (!rs) {
    log::error("screenshot: the engine has no renderer");
    return false;
  }
  // Renders the picture anew rather than reading the window back, so the size is the same whatever
  // the window's size.
  PixelImage img = rs->renderToImage(1280, 720);
  if (img.empty()) {
    log::error("screenshot: nothing could be rendered for '" + pngPath + "'");
    return false;
  }
  return savePng(img, pngPath);
}

}  // namespace engine
