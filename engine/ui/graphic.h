#pragma once
// Graphic: what Image and Text share. A graphic fills its object's UiRect rect (the
// canvas's rect on a canvas object; a 100 x 100 rect centred on the object when there is none), tinted by `color` (alpha in color.a)
// and by the look of the control it belongs to (Selectable transitions), faded by the canvas
// groups above it. It is drawn by its canvas, in hierarchy order; a disabled graphic component
// draws nothing and is not hit by the pointer.
//
// takesPointer: whether the pointer can land on this graphic. A press on a pointer target is
// taken by the UI even if no control is there (a panel blocks what lies behind it); graphics with
// takesPointer off are not there for the pointer at all.
//
// Scene fields: "color", "takesPointer".
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"

namespace engine {

// A graphic's shape: positions in the object's local (canvas) units, colour white unless the
// graphic shades its vertices, indices in threes.
struct UiMesh {
  SpriteRef texture;  // null = plain white
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  void clear() {
    texture.reset();
    vertices.clear();
    indices.clear();
  }
  // Adds an axis-aligned quad from `min` to `max` showing the uv rectangle uvMin..uvMax.
  void addQuad(Vec2 min, Vec2 max, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool takesPointer = true;

  void setColor(Color c) { color = c; }
  // Sets color.a (0..1), keeping the tint.
  void setAlpha(float a) { color.a = a; }
  float alpha() const { return color.a; }
  // The alpha it is drawn with: color.a times every canvas group above (canvas_group.h).
  float effectiveAlpha() const;

  // The rect it fills, in local canvas units.
  Rect rect() const;
  // True when the world point lies in the rect (the rect, not the picture's transparent parts).
  bool containsWorldPoint(Vec3 world) const;

  // The shape to draw, in local units, before colours; called every frame it is drawn.
  virtual void buildMesh(UiMesh& out) = 0;

  // The control look applied on top of `color` (Selectable sets it; white = none). Not saved.
  void setTransitionTint(Color tint) { transitionTint_ = tint; }
  Color transitionTint() const { return transitionTint_; }

  // Submits the graphic (and its Outline effects behind it) to `list` with `key`, faded by the
  // groups' alpha `groupAlpha`. The canvas calls it; `scratch` is reused between calls.
  void drawInto(DrawList& list, const DrawKey& key, float groupAlpha, UiMesh& scratch);

 protected:
  Graphic() = default;
  // The fields every graphic declares; derived describe() tables call it first.
  template <class T>
  static void describeGraphic(TypeBuilder<T>& t) {
    t.template field<Color>("color", &Graphic::color).template field<bool>("takesPointer", &Graphic::takesPointer);
  }

 private:
  Color transitionTint_ = Color::white();
};

}  // namespace engine
