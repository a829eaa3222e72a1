#pragma once
// AppWindow: the platform window (or, headless, SDL's dummy video driver), the event pump that
// feeds Input, and the presentation of each frame. The application's frame loop is:
//   AppWindow w(engine, options);  while (w.pumpEvents()) { engine.step(w.frameSeconds()); w.present(); }
// Headless runs use the same calls: the window is SDL's dummy driver and frameSeconds() is the
// fixed step. Owned by the application; one at a time.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct WindowOptions {
  bool headless = false;
  int width = 1280;   // design resolution; the picture keeps 16:9 with bars
  int height = 720;
  bool vsync = true;
  std::string title = "Castlebright";
  double fixedFrameSeconds = 1.0 / 60.0;  // headless frame length
  // Called with true when the window is minimised (or hidden) and false when it is back; the
  // application pauses game audio here (AudioSystem::setPaused). Empty = nothing to tell.
  std::function<void(bool minimised)> onMinimised;
};

class AppWindow {
 public:
  AppWindow(Engine& engine, WindowOptions options);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // False if no window (nor the dummy driver) could be opened; the reason is logged.
  bool ok() const;
  // Handles pending platform events (pointer, touch, keys, resize, F11, minimise) and queues
  // input; false once the user closed the window or the engine asked to quit.
  bool pumpEvents();
  // Real seconds since the previous frame (headless: the fixed frame length).
  double frameSeconds();
  // Shows the frame the engine rendered.
  void present();
  // Writes the current frame, rendered at 1280x720, to a PNG; false (and one log line) on failure.
  bool screenshot(const std::string& pngPath);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
