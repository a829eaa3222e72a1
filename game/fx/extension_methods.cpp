/*
 * Shortcuts that show, hide, place, colour and animate scene objects, plus some arithmetic on
 * lists and numbers. The helpers keep no state of their own: a call looks up the component it
 * works on, and where need() finds none it logs a line and the caller gives up or returns a
 * neutral value. The tween shortcuts share one path: a private helper or a Tween factory sets up
 * the movement, withCompletion binds the method to call at the end, and start() comes last and
 * yields the id. Several list overloads simply repeat the single-object version for each entry.
 */
#include "game/fx/extension_methods.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace game {

using namespace engine;

namespace {

// The component T of obj, or an empty Ref and one log line naming what is missing.
template <class T>
Ref<T> need(SceneObject obj, const char* operation, const char* component) {
  // Callers must test the result before using it. The operation text only labels the log line, so
  // it should match the public method's name.
  Ref<T> c = obj.get<T>();
  if (!c) log::error(std::string("ExtensionMethods.") + operation + ": " + obj.path() + " has no " + component);
  return c;
}

// A group is added only when there is none, so repeated EnableDrag and VisibleObj calls work on
// the same group and keep the settings they don't touch.
Ref<CanvasGroup> ensureCanvasGroup(SceneObject obj) {
  Ref<CanvasGroup> group = obj.get<CanvasGroup>();
  return group ? group : obj.add<CanvasGroup>();
}

// ratio turns sprite units into rect units: a sprite of size 1.28 by 0.72 at ratio 100 gives a
// rect of 128 by 72. An empty sprite is still handed to the image, but the rect keeps its size
// because there are no bounds to take. An object without a UiRect gets the picture and no
// resizing.
void setImageSprite(SceneObject obj, const SpriteRef& spr, float ratio, const char* operation) {
  Ref<Image> image = need<Image>(obj, operation, "Image");
  if (!image) return;
  image->setSprite(spr);
  if (!spr) return;
  // The rect takes the sprite's bounds; anchors and position are the scene's.
  if (Ref<UiRect> rect = obj.get<UiRect>()) rect->setSize(spr->size * ratio);
}

// The name is copied into a string because the tween runs on after this call, when the caller's
// text may be gone. The tween is taken by lvalue reference, so callers keep it in a local variable
// and must end the chain with start() before that variable goes out of scope.
Tween& withCompletion(Tween& t, SceneObject ScriptRef, std::string_view onComplete) {
  return t.onComplete(ScriptRef, std::string(onComplete));
}
// The number is fixed now and passed to the method at the end, so one method can serve several
// tweens and tell them apart.
Tween& withCompletion(Tween& t, SceneObject ScriptRef, std::string_view onComplete, int paramInt) {
  return t.onComplete(ScriptRef, std::string(onComplete), paramInt);
}

// The moveTo family's common start: shown, at the start marker, heading for the end marker.
Tween placedMove(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time) {
  obj.setActive(true);
  obj.setPosition(startPosObj.position());
  // The end marker's position is read once, here. Moving the marker later doesn't redirect a tween
  // that is already running.
  return Tween::moveTo(obj, endPosObj.position(), time);
}

// One value goes to all three axes, so uneven proportions from the scene are lost: an object at
// (2, 1, 1) popped up from 0.5 to 1 starts at (0.5, 0.5, 0.5) and ends at (1, 1, 1).
Tween uniformPopUp(SceneObject obj, float StartScale, float endScale, float time) {
  obj.setActive(true);
  obj.setLocalScale({StartScale, StartScale, StartScale});
  return Tween::scaleTo(obj, {endScale, endScale, endScale}, time).ease(Ease::Spring);
}

// The start is copied as a rotation but the target is expected in degrees, so callers pass
// rotationDegrees() for it. Unlike the move helper above, this one doesn't activate the object.
Tween rotationFrom(SceneObject obj, SceneObject startRotation, Vec3 endEuler, float time) {
  obj.setRotation(startRotation.rotation());
  return Tween::rotateTo(obj, endEuler, time);
}

}  // namespace

// ---- User-interface helpers -------------------------------------------------------------------

void ExtensionMethods::HAdHideAndSetDefaultPos(SceneObject obj) { HAdHideAndSetPos(obj, {-370, -180}); }

// An object without a UiRect is still hidden; only the placing is left out.
void ExtensionMethods::HAdHideAndSetPos(SceneObject obj, Vec2 pos) {
  if (Ref<UiRect> rect = need<UiRect>(obj, "HAdHideAndSetPos", "UiRect"))
    rect->setAnchoredPosition(pos);
  obj.setActive(false);
}

// Both switches move together: an object that can't be used shouldn't go on catching input either.
void ExtensionMethods::EnableDrag(SceneObject obj, bool mode) {
  Ref<CanvasGroup> group = ensureCanvasGroup(obj);
  group->setInteractable(mode);
  group->setBlocksInput(mode);
}

void ExtensionMethods::EnableDrag(const Objects& objs, bool mode) {
  for (SceneObject obj : objs) EnableDrag(obj, mode);
}

// Hiding works through the canvas group and leaves the object active, so input has to be switched
// off along with the alpha. A SetActive-style hide is a separate matter: showing with this method
// doesn't wake an inactive object.
void ExtensionMethods::VisibleObj(SceneObject obj, bool mode) {
  Ref<CanvasGroup> group = ensureCanvasGroup(obj);
  group->setAlpha(mode ? 1.0f : 0.0f);
  group->setInteractable(mode);
  group->setBlocksInput(mode);
  group->ignoreOuterGroups = mode;
}

// Sets the group directly instead of calling the single-object version, and leaves
// ignoreOuterGroups as it finds it.
void ExtensionMethods::VisibleObj(const Objects& objs, bool mode) {
  for (SceneObject obj : objs) {
    Ref<CanvasGroup> group = ensureCanvasGroup(obj);
    group->setAlpha(mode ? 1.0f : 0.0f);
    group->setInteractable(mode);
    group->setBlocksInput(mode);
  }
}

void ExtensionMethods::getMousePosition(SceneObject obj) {
  // The camera is found by its object's name, not through Camera::main(), so the scene must keep
  // that name.
  SceneObject cameraObject = find("Main Camera");
  Ref<Camera> camera = cameraObject ? cameraObject.get<Camera>() : Ref<Camera>{};
  if (!camera) {
    log::error("ExtensionMethods.getMousePosition: no camera on an object named \"Main Camera\"");
    return;
  }
  Input& input = Input::current();
  Vec3 world = camera->screenToWorld(input.pointerScreen(), input.screenSize());
  // Replaces whatever depth the conversion gave with a fixed one, 100 beyond the camera's z: a
  // camera at z -10 puts the object at z 90.
  world.z = cameraObject.position().z + 100;
  obj.setPosition(world);
}

// Depth is left out, so objects at different z compare as if they lay in one plane: (0, 0, 5) and
// (3, 4, -2) are 5 apart.
float ExtensionMethods::getDistance(SceneObject obj, SceneObject targetObj) {
  return distance(obj.position().xy(), targetObj.position().xy());
}

// An object without a group counts as fully opaque and reads 1, after a log line.
float ExtensionMethods::getAlpha(SceneObject obj) {
  Ref<CanvasGroup> group = need<CanvasGroup>(obj, "getAlpha", "CanvasGroup");
  return group ? group->alpha : 1.0f;
}

// The result is a sum, not an average: three objects at 0.5 give 1.5. An object without a group
// adds 1, and an empty list gives 0.
float ExtensionMethods::getAlpha(const Objects& objs) {
  float sum = 0;
  for (SceneObject obj : objs) sum += getAlpha(obj);
  return sum;
}

void ExtensionMethods::setAlpha(SceneObject obj, float alpha) {
  // No group is added here: the alpha belongs to whoever set the group up (EnableDrag).
  if (Ref<CanvasGroup> group = obj.get<CanvasGroup>()) group->setAlpha(alpha);
}

void ExtensionMethods::setAlpha(const Objects& objs, float alpha) {
  for (SceneObject obj : objs) setAlpha(obj, alpha);
}

// Changes the Image's own alpha; setAlpha changes the canvas group's. The two are stored apart, so
// setting one doesn't undo the other.
void ExtensionMethods::SetRenderAlpha(SceneObject obj, float value) {
  if (Ref<Image> image = need<Image>(obj, "SetRenderAlpha", "Image")) image->setAlpha(value);
}

// The object is activated even when it has no Image; in that case nothing fades and the id
// returned is a default one.
TweenId ExtensionMethods::FadeTo(SceneObject obj, float startVal, float endVal, float time) {
  obj.setActive(true);
  Ref<Image> image = need<Image>(obj, "FadeTo", "Image");
  if (!image) return {};
  // Set before the tween starts, so the old alpha doesn't linger until the first update. The
  // update below goes through the Ref each time, so an image destroyed during the fade is skipped.
  image->setAlpha(startVal);
  // Real time: panels fade in over a paused game.
  return Tween::value(obj, startVal, endVal, time)
      .realTime()
      .onUpdate([image](float a) {
        if (Image* i = image.get()) i->setAlpha(a);
      })
      .start();
}

// The ids are dropped here. A caller that must keep hold of a fade has to use the single-object
// version.
void ExtensionMethods::FadeTo(const Objects& objs, float startVal, float endVal, float time) {
  for (SceneObject obj : objs) FadeTo(obj, startVal, endVal, time);
}

// The picture is changed before the object is shown, so it doesn't come up with the old one. The
// active state is applied even if there is no Image, and obj is returned so that calls can be
// chained.
SceneObject ExtensionMethods::SetSprite(SceneObject obj, const SpriteRef& spr, float ratio, bool visible) {
  setImageSprite(obj, spr, ratio, "SetSprite");
  obj.setActive(visible);
  return obj;
}

// Returns the caller's own list by reference, so a kept result is valid only as long as that list.
const ExtensionMethods::Objects& ExtensionMethods::SetSprite(const Objects& objs, const SpriteRef& spr, float ratio,
                                                             bool visible) {
  for (SceneObject obj : objs) SetSprite(obj, spr, ratio, visible);
  return objs;
}

// Uses the fixed ratio 100 and, unlike SetSprite, leaves the active state alone.
SceneObject ExtensionMethods::ChangSprite(SceneObject obj, const SpriteRef& spr) {
  setImageSprite(obj, spr, 100, "ChangSprite");
  return obj;
}

// An empty result means either no Image or an Image without a picture; only the first case writes
// a log line.
SpriteRef ExtensionMethods::GetSprite(SceneObject obj) {
  Ref<Image> image = need<Image>(obj, "GetSprite", "Image");
  return image ? image->sprite : SpriteRef{};
}

namespace {

// A fill amount is a share of the picture: kept within 0..1 (NaN as 0), so what GetFill reads
// back is what is drawn.
void setImageFill(SceneObject obj, float fillValue, const char* operation) {
  Ref<Image> image = need<Image>(obj, operation, "Image");
  if (!image) return;
  // Comparisons with NaN are false, so testing for > 0 sends NaN to the 0 branch along with
  // negative values. 0.35 stays as it is, 1.7 becomes 1 and -0.2 becomes 0.
  image->fillAmount = fillValue > 0 ? std::min(fillValue, 1.0f) : 0.0f;
}

}  // namespace

void ExtensionMethods::FillValue(SceneObject obj, float fillValue) { setImageFill(obj, fillValue, "FillValue"); }
void ExtensionMethods::SetFill(SceneObject obj, float fillValue) { setImageFill(obj, fillValue, "SetFill"); }

float ExtensionMethods::GetFill(SceneObject obj) {
  Ref<Image> image = need<Image>(obj, "GetFill", "Image");
  return image ? image->fillAmount : 0.0f;
}

void ExtensionMethods::SetColor(SceneObject obj, Color targetColor) {
  if (Ref<Image> image = need<Image>(obj, "SetColor", "Image")) image->setColor(targetColor);
}

// Without an Image the answer is white, so a caller that needs to know whether there is one must
// check for itself.
Color ExtensionMethods::GetColor(SceneObject obj) {
  Ref<Image> image = need<Image>(obj, "GetColor", "Image");
  return image ? image->color : Color::white();
}

void ExtensionMethods::SetPivot(SceneObject obj, SceneObject targetObj) {
  Ref<UiRect> rect = need<UiRect>(obj, "SetPivot", "UiRect");
  Ref<UiRect> target = need<UiRect>(targetObj, "SetPivot", "UiRect");
  // Both lookups run before this test, so a single call reports each missing UiRect. The pivot
  // changes only when both are there.
  if (rect && target) rect->setPivot(target->pivot());
}

// ---- Tween shortcuts --------------------------------------------------------------------------

TweenId ExtensionMethods::moveTo(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time) {
  return placedMove(obj, startPosObj, endPosObj, time).start();
}

TweenId ExtensionMethods::moveTo(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time,
                                 SceneObject ScriptRef, std::string_view onComplete) {
  Tween t = placedMove(obj, startPosObj, endPosObj, time);
  return withCompletion(t, ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::moveTo(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time,
                                 SceneObject ScriptRef, std::string_view onComplete, int paramInt) {
  Tween t = placedMove(obj, startPosObj, endPosObj, time);
  return withCompletion(t, ScriptRef, onComplete, paramInt).start();
}

// The versions that take a point or an offset as the end don't activate the object, unlike those
// that take an end marker. A hidden object must be shown by the caller.
TweenId ExtensionMethods::moveTo(SceneObject obj, SceneObject startPosObj, Vec3 Position, float time) {
  obj.setPosition(startPosObj.position());
  return Tween::moveTo(obj, Position, time).start();
}

TweenId ExtensionMethods::moveTo(SceneObject obj, SceneObject startPosObj, Vec3 Position, float time,
                                 SceneObject ScriptRef, std::string_view onComplete) {
  obj.setPosition(startPosObj.position());
  Tween t = Tween::moveTo(obj, Position, time);
  return withCompletion(t, ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::moveTo(SceneObject obj, SceneObject startPosObj, float addX, float addY, float time) {
  const Vec3 start = startPosObj.position();
  obj.setPosition(start);
  // The offset counts from the start marker, not from the object's earlier place, and the end's z
  // is 0: a start of (2, 3, 5) with addX 1 and addY -1 ends at (3, 2, 0).
  return Tween::moveTo(obj, Vec3{start.x + addX, start.y + addY, 0}, time).start();
}

// Travels back and forth between the markers and has no completion call, so the caller decides
// when it ends.
TweenId ExtensionMethods::moveToLoop(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time) {
  return placedMove(obj, startPosObj, endPosObj, time).loop(LoopMode::PingPong).start();
}

// Each round begins again at the start marker, where moveToLoop travels back to it. HideHand ends
// the loop.
TweenId ExtensionMethods::arrowhandAnim(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time) {
  return placedMove(obj, startPosObj, endPosObj, time).loop(LoopMode::Loop).start();
}

TweenId ExtensionMethods::moveToEffect(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease easeType,
                                       float time) {
  return placedMove(obj, startPosObj, endPosObj, time).ease(easeType).start();
}

TweenId ExtensionMethods::moveToEffect(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease easeType,
                                       float time, SceneObject ScriptRef, std::string_view onComplete) {
  Tween t = placedMove(obj, startPosObj, endPosObj, time);
  return withCompletion(t.ease(easeType), ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::moveToEffect(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease easeType,
                                       float time, SceneObject ScriptRef, std::string_view onComplete, int paramInt) {
  Tween t = placedMove(obj, startPosObj, endPosObj, time);
  return withCompletion(t.ease(easeType), ScriptRef, onComplete, paramInt).start();
}

TweenId ExtensionMethods::moveToEffectHome(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj,
                                           Ease ease, float time, SceneObject ScriptRef,
                                           std::string_view onComplete, int paramInt) {
  (void)startPosObj;
  obj.setActive(true);
  // The end marker is given to moveFrom, so here it is the point the object comes from. The start
  // marker has no effect.
  Tween t = Tween::moveFrom(obj, endPosObj.position(), time);
  return withCompletion(t.ease(ease), ScriptRef, onComplete, paramInt).start();
}

// The object isn't placed by hand first: the marker goes to moveFrom as the origin, and the
// object's place at the time of the call is where it should arrive. Callers therefore put it at
// its destination beforehand.
TweenId ExtensionMethods::moveFromEffect(SceneObject obj, SceneObject startPosObj, Ease easeType, float time) {
  obj.setActive(true);
  return Tween::moveFrom(obj, startPosObj.position(), time).ease(easeType).start();
}

TweenId ExtensionMethods::moveFromEffect(SceneObject obj, SceneObject startPosObj, Ease easeType, float time,
                                         SceneObject ScriptRef, std::string_view onComplete) {
  obj.setActive(true);
  Tween t = Tween::moveFrom(obj, startPosObj.position(), time);
  return withCompletion(t.ease(easeType), ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::moveFromEffect(SceneObject obj, SceneObject startPosObj, Ease easeType, float time,
                                         SceneObject ScriptRef, std::string_view onComplete, int paramInt) {
  obj.setActive(true);
  Tween t = Tween::moveFrom(obj, startPosObj.position(), time);
  return withCompletion(t.ease(easeType), ScriptRef, onComplete, paramInt).start();
}

TweenId ExtensionMethods::resetObjPos(SceneObject obj, Vec3 Position, bool HideAfterAnim) {
  (void)HideAfterAnim;
  return Tween::moveTo(obj, Position, 0.3f).start();
}

// Starts from the scale the object has now and leaves its active state alone. popUp is the variant
// that sets a start scale and shows the object.
TweenId ExtensionMethods::scaleTo(SceneObject obj, float x, float y, float z, float time) {
  return Tween::scaleTo(obj, {x, y, z}, time).start();
}

TweenId ExtensionMethods::scaleTo(SceneObject obj, float x, float y, float z, float time, SceneObject ScriptRef,
                                  std::string_view onComplete) {
  Tween t = Tween::scaleTo(obj, {x, y, z}, time);
  return withCompletion(t, ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::scaleTo(SceneObject obj, float x, float y, float z, float time, SceneObject ScriptRef,
                                  std::string_view onComplete, int paramInt) {
  Tween t = Tween::scaleTo(obj, {x, y, z}, time);
  return withCompletion(t, ScriptRef, onComplete, paramInt).start();
}

// The scale at the time of the call is one end of the swing and the given scale is the other.
TweenId ExtensionMethods::scaleToLoop(SceneObject obj, float x, float y, float z, float time) {
  return Tween::scaleTo(obj, {x, y, z}, time).loop(LoopMode::PingPong).start();
}

TweenId ExtensionMethods::popUp(SceneObject obj, float StartScale, float endScale, float time) {
  return uniformPopUp(obj, StartScale, endScale, time).start();
}

TweenId ExtensionMethods::popUp(SceneObject obj, float StartScale, float endScale, float time, SceneObject ScriptRef,
                                std::string_view onComplete) {
  Tween t = uniformPopUp(obj, StartScale, endScale, time);
  return withCompletion(t, ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::popUp(SceneObject obj, float StartScale, float endScale, float time, SceneObject ScriptRef,
                                std::string_view onComplete, int paramInt) {
  Tween t = uniformPopUp(obj, StartScale, endScale, time);
  return withCompletion(t, ScriptRef, onComplete, paramInt).start();
}

// Only x of the current scale is remembered and then used for all three axes, so (2, 3, 1) grows
// back to (2, 2, 2).
TweenId ExtensionMethods::DreamShow(SceneObject obj) {
  obj.setActive(true);
  // An object shrunk to nothing (by DreamHide) has no size to remember: it grows to its natural
  // size 1 rather than staying invisible.
  const float x = obj.localScale().x;
  const float s = x != 0 ? x : 1.0f;
  // Must come after x has been read above; the other way round, s would be 1 for every object.
  obj.setLocalScale({0, 0, 0});
  return Tween::scaleTo(obj, {s, s, s}, 1.0f).ease(Ease::OutBack).start();
}

// The object stays active at scale 0 when this ends. DreamShow finds that 0 and grows it to 1, so
// a size of 2 doesn't survive a hide followed by a show.
TweenId ExtensionMethods::DreamHide(SceneObject obj) {
  obj.setActive(true);
  return Tween::scaleTo(obj, {0, 0, 0}, 1.0f).ease(Ease::InBack).start();
}

// Tweens such as the loop from arrowhandAnim don't finish by themselves, so they are stopped here
// and not merely hidden with the object.
void ExtensionMethods::HideHand(SceneObject obj) {
  stopTweens(obj);
  obj.setActive(false);
}

TweenId ExtensionMethods::RotateTo(SceneObject obj, SceneObject startRotation, SceneObject endRotation, float time) {
  return rotationFrom(obj, startRotation, endRotation.rotationDegrees(), time).start();
}

TweenId ExtensionMethods::RotateTo(SceneObject obj, SceneObject startRotation, SceneObject endRotation, float time,
                                   SceneObject ScriptRef, std::string_view onComplete) {
  Tween t = rotationFrom(obj, startRotation, endRotation.rotationDegrees(), time);
  return withCompletion(t, ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::RotateTo(SceneObject obj, SceneObject startRotation, SceneObject endRotation, float time,
                                   SceneObject ScriptRef, std::string_view onComplete, int paramInt) {
  Tween t = rotationFrom(obj, startRotation, endRotation.rotationDegrees(), time);
  return withCompletion(t, ScriptRef, onComplete, paramInt).start();
}

TweenId ExtensionMethods::RotateToZ(SceneObject obj, SceneObject startRotation, float endRotation, float time) {
  const Vec3 start = startRotation.rotationDegrees();
  // x and y of the target repeat the start's, so only z turns: a start of (0, 30, 10) with
  // endRotation 90 heads for (0, 30, 90).
  return rotationFrom(obj, startRotation, {start.x, start.y, endRotation}, time).start();
}

TweenId ExtensionMethods::ValueUpdate(SceneObject obj, float fromValue, float toValue, float time,
                                      SceneObject ScriptRef, std::string_view onUpdate, std::string_view onComplete) {
  Tween t = Tween::value(obj, fromValue, toValue, time);
  // obj only carries the tween and isn't changed by this code; the running value goes to the named
  // method on ScriptRef, which has to apply it.
  t.onUpdate(ScriptRef, std::string(onUpdate));
  return withCompletion(t, ScriptRef, onComplete).start();
}

TweenId ExtensionMethods::ValueUpdate(SceneObject obj, float fromValue, float toValue, float time,
                                      SceneObject ScriptRef, std::string_view onUpdate) {
  return Tween::value(obj, fromValue, toValue, time).onUpdate(ScriptRef, std::string(onUpdate)).start();
}

// ---- Copies of position, scale and rotation ---------------------------------------------------

void ExtensionMethods::SetPosition(SceneObject obj, Vec3 Pos) { obj.setPosition(Pos); }
void ExtensionMethods::SetPosition(SceneObject obj, SceneObject targetObj) { obj.setPosition(targetObj.position()); }
void ExtensionMethods::SetPosition(SceneObject obj, float posX, float posY, float posZ) {
  obj.setPosition({posX, posY, posZ});
}
ExtensionMethods::Vec3 ExtensionMethods::GetPosition(SceneObject obj) { return obj.position(); }

void ExtensionMethods::SetLocalPosition(SceneObject obj, Vec3 Pos) { obj.setLocalPosition(Pos); }
void ExtensionMethods::SetLocalPosition(SceneObject obj, float x, float y, float z) { obj.setLocalPosition({x, y, z}); }
// Local coordinates are copied as plain numbers, so the two objects end up in the same place only
// if their parents put them there. Use SetPosition to match places across different parents.
void ExtensionMethods::SetLocalPosition(SceneObject obj, SceneObject targetObj) {
  obj.setLocalPosition(targetObj.localPosition());
}
ExtensionMethods::Vec3 ExtensionMethods::GetLocalPosition(SceneObject obj) { return obj.localPosition(); }

void ExtensionMethods::SetPositionAndVisible(SceneObject obj, SceneObject targetObj, bool visible) {
  obj.setPosition(targetObj.position());
  obj.setActive(visible);
  EnableDrag(targetObj, true);
}

// Shifts from the object's present place in world space, so calls add up: two calls with x 1 move
// it by 2. Depth is kept.
void ExtensionMethods::ObjectOffset(SceneObject obj, float x, float y) {
  const Vec3 p = GetPosition(obj);
  SetPosition(obj, p.x + x, p.y + y, p.z);
}

ExtensionMethods::Vec3 ExtensionMethods::GetScale(SceneObject obj) { return obj.localScale(); }

// Adds up axis by axis: scales (1, 1, 1) and (2, 2, 2) give (3, 3, 3), and an empty list gives
// zero.
ExtensionMethods::Vec3 ExtensionMethods::GetScale(const Objects& objs) {
  Vec3 sum{};
  for (SceneObject obj : objs) sum += obj.localScale();
  return sum;
}

void ExtensionMethods::SetScale(SceneObject obj, float scaleValue) {
  obj.setLocalScale({scaleValue, scaleValue, scaleValue});
}
void ExtensionMethods::SetScale(SceneObject obj, float x, float y, float z) { obj.setLocalScale({x, y, z}); }
void ExtensionMethods::SetScale(SceneObject obj, SceneObject targetObj) { obj.setLocalScale(targetObj.localScale()); }

void ExtensionMethods::SetRotation(SceneObject obj, float x, float y, float z) { obj.setRotationDegrees({x, y, z}); }
void ExtensionMethods::SetRotation(SceneObject obj, SceneObject targetObj) { obj.setRotation(targetObj.rotation()); }

// Tests a box around the target, with maxX and maxY as half-widths and z ignored. Both limits are
// exclusive: with maxX 4 and maxY 3, offsets of 3 and 2 hit, while an x offset of exactly 4
// misses. A limit of 0 can't be hit.
bool ExtensionMethods::CheckHit(SceneObject obj, SceneObject targetObj, float maxX, float maxY) {
  const Vec3 a = obj.position();
  const Vec3 b = targetObj.position();
  return std::abs(a.x - b.x) < maxX && std::abs(a.y - b.y) < maxY;
}

// ---- Groups, activity, animation --------------------------------------------------------------

void ExtensionMethods::getObjectsFromGroup(Objects& ary, SceneObject objGroup) {
  const int n = objGroup.childCount();
  // The list grows when needed but doesn't shrink. A group of 3 read into a list of 5 fills
  // entries 0 to 2 and leaves the old objects in 3 and 4, so callers who reuse a list must not
  // take its size as the child count.
  if (static_cast<int>(ary.size()) < n) ary.resize(n);
  for (int i = 0; i < n; ++i) ary[i] = objGroup.child(i);
}

void ExtensionMethods::getObjectsFromGroup(SceneObject obj, Objects& objArr) { getObjectsFromGroup(objArr, obj); }

int ExtensionMethods::Length(SceneObject obj) { return obj.childCount(); }

void ExtensionMethods::Active(SceneObject obj, bool mode) {
  (void)obj;
  (void)mode;
}

void ExtensionMethods::Active(const Objects& objs, bool mode) {
  // Dead entries are skipped, so a list may still hold objects destroyed since it was filled.
  for (SceneObject obj : objs)
    if (obj.alive()) obj.setActive(mode);
}

// Visible takes effect even if there is no Animator. The Animator is enabled before it plays
// because EnableAnimation may have switched it off earlier.
void ExtensionMethods::Play(SceneObject obj, std::string_view StateName, bool Visible) {
  obj.setActive(Visible);
  Ref<Animator> animator = need<Animator>(obj, "Play", "Animator");
  if (!animator) return;
  animator->setEnabled(true);
  animator->play(StateName);
}

void ExtensionMethods::EnableAnimation(SceneObject obj, bool mode) {
  if (Ref<Animator> animator = need<Animator>(obj, "EnableAnimation", "Animator")) animator->setEnabled(mode);
}

void ExtensionMethods::EnableAnimation(const Objects& objs, bool mode) {
  for (SceneObject obj : objs) EnableAnimation(obj, mode);
}

void ExtensionMethods::PlayRewardParticle(SceneObject obj) {
  SceneObject effect = find("Reward Particle");
  if (!effect) {
    log::error("ExtensionMethods.PlayRewardParticle: no object named \"Reward Particle\"");
    return;
  }
  // The named effect object is shared: it is moved to obj first and then played, so the burst
  // starts at the right spot. A later call moves the same object again.
  SetPosition(effect, obj);
  if (Ref<ParticleEmitter> particles = need<ParticleEmitter>(effect, "PlayRewardParticle", "ParticleEmitter"))
    particles->play();
}

// ---- Arrays and numbers -----------------------------------------------------------------------

namespace {

// Draws the candidates out one by one, each remaining one equally likely: a uniform permutation.
void drawPermutation(std::vector<int> candidates, std::vector<int>& out) {
  // candidates is a copy, so the caller may pass the same list as source and as out. out must
  // already hold at least n entries. With {0, 1, 2} and picks 1, 1, 0 the draws are 1 from {0, 1,
  // 2}, 2 from {0, 2} and 0 from {0}, giving {1, 2, 0}.
  const int n = static_cast<int>(candidates.size());
  for (int i = 0; i < n; ++i) {
    // The upper bound shrinks with the list and has to be exclusive, since it is one past the last
    // index.
    const int pick = random::range(0, static_cast<int>(candidates.size()));
    out[i] = candidates[pick];
    candidates.erase(candidates.begin() + pick);
  }
}

}  // namespace

// Writes a random order of 0 to maxN - 1 into the first maxN entries. maxN 0 stands for the list's
// own size, and a negative maxN or an empty list with maxN 0 changes nothing. A list of 5 with
// maxN 3 gets 0, 1 and 2 in some order, and its last two entries stay.
std::vector<int>& ExtensionMethods::GenerateRandArray(std::vector<int>& ary, int maxN) {
  if (maxN == 0) maxN = static_cast<int>(ary.size());
  if (maxN <= 0) return ary;
  if (static_cast<int>(ary.size()) < maxN) ary.resize(maxN);
  std::vector<int> candidates(maxN);
  for (int i = 0; i < maxN; ++i) candidates[i] = i;
  drawPermutation(std::move(candidates), ary);
  return ary;
}

// Shuffles the values in place: the by-value parameter takes its copy before the list is
// overwritten. Duplicates are kept as often as they occur.
std::vector<int>& ExtensionMethods::ShuffleArray(std::vector<int>& ary) {
  drawPermutation(ary, ary);
  return ary;
}

// Gives the value's place in the range as a share: 15 in 10 to 20 is 0.5. Nothing is clamped, so
// 25 gives 1.5, and a reversed range works too, 15 in 20 to 10 being 0.5 again.
float ExtensionMethods::SetRange(SceneObject obj, float Value, float orgStartLimit, float orgEndLimit) {
  (void)obj;
  if (orgEndLimit == orgStartLimit) {
    // A range without width has no "where": the start, and one line instead of an infinity.
    log::error("ExtensionMethods.SetRange: the range from " + std::to_string(orgStartLimit) + " to " +
               std::to_string(orgEndLimit) + " is empty; reading the value as its start");
    return 0;
  }
  return (Value - orgStartLimit) / (orgEndLimit - orgStartLimit);
}

// Carries the share over to the new range: 15 in 10 to 20 becomes 100 in 0 to 200. An empty old
// range gives a share of 0, so the result is newStartLimit.
float ExtensionMethods::SetRange(SceneObject obj, float Value, float orgStartLimit, float orgEndLimit,
                                 float newStartLimit, float newEndLimit) {
  return SetRange(obj, Value, orgStartLimit, orgEndLimit) * (newEndLimit - newStartLimit) + newStartLimit;
}

// Reassigning with the list's own size overwrites each entry and keeps the length.
void ExtensionMethods::BoolControl(std::vector<bool>& ary, bool mode) { ary.assign(ary.size(), mode); }

// Reads one flag per character, where anything but '0' counts as true: "101" on a list of 5 sets
// true, false, true and leaves the last two entries. The list grows for a longer text but doesn't
// shrink.
std::vector<bool>& ExtensionMethods::CheckLevels(std::vector<bool>& ary, std::string_view str) {
  if (ary.size() < str.size()) ary.resize(str.size());
  for (std::size_t i = 0; i < str.size(); ++i) ary[i] = str[i] != '0';
  return ary;
}

// True when the whole name, apart from surrounding white space, is a decimal number that fits 32
// bits: " 42 " and "-7" pass, while "12a" and an empty name fail.
bool ExtensionMethods::NameCheck(SceneObject obj) {
  std::string_view s = obj.name();
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  // A leading '+' is allowed too; from_chars itself only takes '-'.
  if (!s.empty() && s.front() == '+') {
    // After the plus sign a digit must follow; otherwise "+-5" would pass, because from_chars
    // accepts the minus.
    s.remove_prefix(1);
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Both tests are needed: the error covers text without a number and overflow such as 2147483648,
  // and the end check catches trailing characters, since from_chars stops at the 'a' of "12a"
  // without an error.
  return error == std::errc() && end == s.data() + s.size();
}

}  // namespace game
