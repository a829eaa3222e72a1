#pragma once
// Camera: an orthographic view of the world. orthographicSize is half the view's height in world
// units; the viewport is a rectangle in screen fractions (x, y, width, height; bottom-left origin)
// and may run past the screen's edges. The main camera is the first active, enabled camera on an
// object tagged "MainCamera", else the first active, enabled camera. The render system draws
// every live camera and lets the pointer reach the world through the main one (engine/input).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include <vector>

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const Rect&) const = default;
};

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
  float orthographicSize = 3.6f;
  Rect viewport{};
  Color background{0.1f, 0.1f, 0.12f, 1};
  int depth = 0;  // cameras draw in increasing depth

  // Screen pixels (bottom-left origin) to world, at z = 0, for a screen of `screenSize`.
  Vec3 screenToWorld(Vec2 screen, Vec2 screenSize) const;
  Vec2 worldToScreen(Vec3 world, Vec2 screenSize) const;
  // Width over height of the viewport in pixels.
  float aspect(Vec2 screenSize) const;
  // World rectangle the camera sees (centre at its position).
  Vec2 viewSize(Vec2 screenSize) const;

  static Camera* main();  // transient; nullptr when there is none
  // Active, enabled cameras in the order they were enabled (transient).
  static const std::vector<Camera*>& all();

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
