#pragma once
// Selectable: what Button, Toggle, Slider and Scrollbar share: the interactable flag and the look
// of the control in each state, applied to its target graphic.
//
// States: disabled (not interactable, by its own flag or a canvas group above), pressed (held
// down by the pointer while the pointer is over it), highlighted (the selected object: the
// control last pressed), normal. Transitions:
//   colorTint   the target graphic is tinted by the state's colour times colorMultiplier (the
//               graphic's own colour stays as set; the tint multiplies it when drawn)
//   spriteSwap  the target Image shows the state's sprite instead of its own (none = its own)
//   none
// The target graphic is `targetGraphic`, or the first Graphic on the control's object.
//
// Scene fields: "interactable", "transition" ("none", "colorTint", "spriteSwap"), "targetGraphic",
// "normalColor", "highlightedColor", "pressedColor", "disabledColor", "colorMultiplier",
// "highlightedSprite", "pressedSprite", "disabledSprite".
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2 };

// The pointer as a control sees it: screen pixels and the world point through its canvas's camera.
struct PointerEvent {
  Vec2 screen;
  Vec3 world;
};

class Selectable : public Component {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  SpriteRef highlightedSprite;
  SpriteRef pressedSprite;
  SpriteRef disabledSprite;

  void setInteractable(bool on);
  // Own flag, enabled and active, and every canvas group above allows interaction.
  bool isInteractable() const;
  State state() const;
  // The graphic the look goes to (targetGraphic, else the object's own); transient, may be null.
  Graphic* lookTarget() const;
  // Applies the look of the current state now (the UI system also does it every frame).
  void updateLook();
  // Brings the control's parts in line with its state; the UI system calls it every frame after
  // the layout (a slider's fill and handle follow a range changed by code).
  virtual void refreshParts() {}

  // Pointer callbacks from the event system, only while interactable (release and drag also
  // after the control stopped being interactable mid-press, so drags end cleanly).
  virtual void pointerPressed(const PointerEvent& e) { (void)e; }
  virtual void pointerDragged(const PointerEvent& e) { (void)e; }
  virtual void pointerReleased(const PointerEvent& e) { (void)e; }
  // A press and a release over this control while interactable.
  virtual void clicked() {}

  void onEnable() override;
  void onDisable() override;

 protected:
  Selectable() = default;
  template <class T>
  static void describeSelectable(TypeBuilder<T>& t);
  // Runs the scene's bindings with `value` (for those without an argument of their own), then
  // the code listeners, each guarded. Everything is copied first, so an action may destroy this
  // control or change its actions.
  void runActions(std::vector<Binding> bindings, const MethodArg& value, std::vector<std::function<void()>> listeners);

 private:
  friend class EventSystem;
  bool held_ = false;     // the pointer went down on it and is not yet up
  bool inside_ = false;   // ... and is over it now
  mutable ComponentId ownGraphic_{};  // lookTarget's graphic on the object, when found
};

// Transition in scene data: "none", "colorTint", "spriteSwap" or 0..2.
template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<Transition, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "transition"; }
  static void load(Transition& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(Transition&, const RemapTable&) {}
};

template <class T>
void Selectable::describeSelectable(TypeBuilder<T>& t) {
  t.template field<bool>("interactable", &Selectable::interactable)
      .template field<Transition>("transition", &Selectable::transition)
      .template field<Ref<Graphic>>("targetGraphic", &Selectable::targetGraphic)
      .template field<Color>("normalColor", &Selectable::normalColor)
      .template field<Color>("highlightedColor", &Selectable::highlightedColor)
      .template field<Color>("pressedColor", &Selectable::pressedColor)
      .template field<Color>("disabledColor", &Selectable::disabledColor)
      .template field<float>("colorMultiplier", &Selectable::colorMultiplier)
      .template field<SpriteRef>("highlightedSprite", &Selectable::highlightedSprite)
      .template field<SpriteRef>("pressedSprite", &Selectable::pressedSprite)
      .template field<SpriteRef>("disabledSprite", &Selectable::disabledSprite);
}

}  // namespace engine
