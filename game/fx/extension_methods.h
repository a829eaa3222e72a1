#pragma once
// ExtensionMethods: the short operations on scene objects that every screen shares, as static
// members of one stateless class. Each takes the object it acts on first and keeps nothing.
//
//   tween shortcuts   moveTo, moveToLoop, moveToEffect, moveFromEffect, scaleTo, popUp,
//                     DreamShow, FadeTo, ValueUpdate, RotateTo ... (engine/tween/tween.h)
//   UI helpers        EnableDrag, VisibleObj, setAlpha, SetSprite, SetFill, SetColor ...
//   copies            SetPosition, SetLocalPosition, SetScale, SetRotation between objects
//   arrays, numbers   GenerateRandArray, ShuffleArray, SetRange, CheckLevels, NameCheck ...
//
// Conventions for all of them:
// - Positions are world positions and tweens run in world coordinates, on game time, without a
//   loop, unless a comment says otherwise. Durations are seconds.
// - Tween shortcuts return the tween they started (engine::TweenId); callers may ignore it.
// - "With completion": `ScriptRef` is the object whose behaviours get the call `onComplete` (a
//   method name from their describe() tables), with `paramInt` as its one argument when given.
// - An operation on an image, canvas group, animator or rect that obj does not carry logs one
//   line ("ExtensionMethods.<Name>: <path> has no <Component>") and does nothing else; a getter
//   then returns the value named in its comment. A destroyed obj raises EngineError, as every
//   use of a dead handle does.
// Main thread only; every call goes to the current Engine.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace game {

class ExtensionMethods {
 public:
  ExtensionMethods() = delete;

  using SceneObject = engine::SceneObject;
  using Objects = std::vector<engine::SceneObject>;
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;
  using Color = engine::Color;
  using Ease = engine::Ease;
  using SpriteRef = engine::SpriteRef;
  using TweenId = engine::TweenId;

  // ---- User-interface helpers ---------------------------------------------------------------

  // Anchored position (-370, -180) canvas units, then deactivates obj (the banner-sized hint).
  static void HAdHideAndSetDefaultPos(SceneObject obj);
  // Anchored position `pos` (canvas units), then deactivates obj.
  static void HAdHideAndSetPos(SceneObject obj, Vec2 pos);
  // Gives obj a canvas group if it has none (never a second one) and sets the group's
  // interactable and blocks-input flags to `mode`: off, obj and its children take no pointer.
  static void EnableDrag(SceneObject obj, bool mode);
  static void EnableDrag(const Objects& objs, bool mode);
  // Ensures a canvas group; alpha 1 (mode on) or 0; interactable, blocks-input and
  // ignore-parent-groups = mode.
  static void VisibleObj(SceneObject obj, bool mode);
  // Per entry: ensures a canvas group; alpha 1 or 0; interactable and blocks-input = mode
  // (ignore-parent-groups is left as it is).
  static void VisibleObj(const Objects& objs, bool mode);
  // Moves obj to the world point under the pointer, through the camera of the object named
  // "Main Camera", at 100 units in front of that camera.
  static void getMousePosition(SceneObject obj);
  // Distance between the two world positions in the x-y plane, world units.
  static float getDistance(SceneObject obj, SceneObject targetObj);
  // Alpha of obj's canvas group; 1 (and the missing-component line) when it has none.
  static float getAlpha(SceneObject obj);
  // Sum of the entries' canvas-group alphas.
  static float getAlpha(const Objects& objs);
  // Alpha of obj's canvas group; nothing (and no group added) when it has none.
  static void setAlpha(SceneObject obj, float alpha);
  static void setAlpha(const Objects& objs, float alpha);
  // Alpha (0..1) of obj's image, at once.
  static void SetRenderAlpha(SceneObject obj, float value);
  // Activates obj, sets its image's alpha to startVal, then fades it to endVal over `time`
  // seconds of real time (it goes on while the game is paused).
  static TweenId FadeTo(SceneObject obj, float startVal, float endVal, float time);
  static void FadeTo(const Objects& objs, float startVal, float endVal, float time);

  // Sets obj's image to spr and sizes the image's rect to the sprite's world size times `ratio`
  // (ratio 100: design pixels); activates or deactivates obj by `visible`. Anchors and position
  // stay. Without a UiRect only the sprite changes. Returns obj.
  static SceneObject SetSprite(SceneObject obj, const SpriteRef& spr, float ratio, bool visible);
  static const Objects& SetSprite(const Objects& objs, const SpriteRef& spr, float ratio, bool visible);
  // SetSprite with ratio 100, leaving the active state alone. Returns obj.
  static SceneObject ChangSprite(SceneObject obj, const SpriteRef& spr);
  // The sprite of obj's image (null when none).
  static SpriteRef GetSprite(SceneObject obj);
  // Fill amount of obj's image, kept within 0..1 (NaN as 0).
  static void FillValue(SceneObject obj, float fillValue);
  static void SetFill(SceneObject obj, float fillValue);
  static float GetFill(SceneObject obj);  // 0 when obj has no image
  // Colour of obj's image.
  static void SetColor(SceneObject obj, Color targetColor);
  static Color GetColor(SceneObject obj);  // white when obj has no image
  // obj's user-interface pivot = targetObj's pivot.
  static void SetPivot(SceneObject obj, SceneObject targetObj);

  // ---- Tween shortcuts ---------------------------------------------------------------------

  // Activates obj, places it at startPosObj's world position, moves it to endPosObj's, linear.
  static TweenId moveTo(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time);
  static TweenId moveTo(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time,
                        SceneObject ScriptRef, std::string_view onComplete);
  static TweenId moveTo(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time,
                        SceneObject ScriptRef, std::string_view onComplete, int paramInt);
  // Places obj at startPosObj, moves it to Position, linear (obj's active state stays).
  static TweenId moveTo(SceneObject obj, SceneObject startPosObj, Vec3 Position, float time);
  static TweenId moveTo(SceneObject obj, SceneObject startPosObj, Vec3 Position, float time,
                        SceneObject ScriptRef, std::string_view onComplete);
  // Places obj at startPosObj (x, y), moves it to (x + addX, y + addY, 0), linear.
  static TweenId moveTo(SceneObject obj, SceneObject startPosObj, float addX, float addY, float time);
  // As moveTo, looping back and forth (ping-pong) for ever.
  static TweenId moveToLoop(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time);
  // As moveTo, restarting from startPosObj at the end of every pass (the pointing hand).
  static TweenId arrowhandAnim(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, float time);
  // As moveTo with the given ease.
  static TweenId moveToEffect(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease easeType, float time);
  static TweenId moveToEffect(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease easeType, float time,
                              SceneObject ScriptRef, std::string_view onComplete);
  static TweenId moveToEffect(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease easeType, float time,
                              SceneObject ScriptRef, std::string_view onComplete, int paramInt);
  // Activates obj and moves it from endPosObj's world position back to where it is now, with
  // completion and parameter; startPosObj plays no part (the home screen's entrance).
  static TweenId moveToEffectHome(SceneObject obj, SceneObject startPosObj, SceneObject endPosObj, Ease ease,
                                  float time, SceneObject ScriptRef, std::string_view onComplete, int paramInt);
  // Activates obj and moves it from startPosObj's world position back to where it is now.
  static TweenId moveFromEffect(SceneObject obj, SceneObject startPosObj, Ease easeType, float time);
  static TweenId moveFromEffect(SceneObject obj, SceneObject startPosObj, Ease easeType, float time,
                                SceneObject ScriptRef, std::string_view onComplete);
  static TweenId moveFromEffect(SceneObject obj, SceneObject startPosObj, Ease easeType, float time,
                                SceneObject ScriptRef, std::string_view onComplete, int paramInt);
  // Moves obj from where it is to Position in 0.3 s, linear; HideAfterAnim plays no part.
  static TweenId resetObjPos(SceneObject obj, Vec3 Position, bool HideAfterAnim);

  // Scales obj to (x, y, z), linear.
  static TweenId scaleTo(SceneObject obj, float x, float y, float z, float time);
  static TweenId scaleTo(SceneObject obj, float x, float y, float z, float time, SceneObject ScriptRef,
                         std::string_view onComplete);
  static TweenId scaleTo(SceneObject obj, float x, float y, float z, float time, SceneObject ScriptRef,
                         std::string_view onComplete, int paramInt);
  // As scaleTo, back and forth (ping-pong) for ever.
  static TweenId scaleToLoop(SceneObject obj, float x, float y, float z, float time);
  // Activates obj, sets its scale to StartScale on every axis at once, then springs it to
  // endScale on every axis.
  static TweenId popUp(SceneObject obj, float StartScale, float endScale, float time);
  static TweenId popUp(SceneObject obj, float StartScale, float endScale, float time, SceneObject ScriptRef,
                       std::string_view onComplete);
  static TweenId popUp(SceneObject obj, float StartScale, float endScale, float time, SceneObject ScriptRef,
                       std::string_view onComplete, int paramInt);
  // Activates obj, shrinks it to nothing at once and grows it back to (s, s, s), s its scale's
  // x (1 when that is 0, as after DreamHide), in 1 s with an overshoot (out-back).
  static TweenId DreamShow(SceneObject obj);
  // Activates obj and shrinks it to nothing in 1 s (in-back); it stays active.
  static TweenId DreamHide(SceneObject obj);
  // Stops every tween of obj (no completion calls) and deactivates it.
  static void HideHand(SceneObject obj);

  // Turns obj at once to startRotation's world rotation, then turns it to endRotation's world
  // rotation over `time`, linear.
  static TweenId RotateTo(SceneObject obj, SceneObject startRotation, SceneObject endRotation, float time);
  static TweenId RotateTo(SceneObject obj, SceneObject startRotation, SceneObject endRotation, float time,
                          SceneObject ScriptRef, std::string_view onComplete);
  static TweenId RotateTo(SceneObject obj, SceneObject startRotation, SceneObject endRotation, float time,
                          SceneObject ScriptRef, std::string_view onComplete, int paramInt);
  // Turns obj at once to startRotation's world rotation, then about z only to endRotation
  // degrees (x and y stay those of startRotation) over `time`, linear.
  static TweenId RotateToZ(SceneObject obj, SceneObject startRotation, float endRotation, float time);

  // A value from fromValue to toValue over `time`, linear: every update calls onUpdate (a
  // method taking a float) on ScriptRef with the current value; at the end onComplete.
  static TweenId ValueUpdate(SceneObject obj, float fromValue, float toValue, float time, SceneObject ScriptRef,
                             std::string_view onUpdate, std::string_view onComplete);
  static TweenId ValueUpdate(SceneObject obj, float fromValue, float toValue, float time, SceneObject ScriptRef,
                             std::string_view onUpdate);

  // ---- Copies of position, scale and rotation -----------------------------------------------

  static void SetPosition(SceneObject obj, Vec3 Pos);  // world
  static void SetPosition(SceneObject obj, SceneObject targetObj);
  static void SetPosition(SceneObject obj, float posX, float posY, float posZ);
  static Vec3 GetPosition(SceneObject obj);  // world
  static void SetLocalPosition(SceneObject obj, Vec3 Pos);
  static void SetLocalPosition(SceneObject obj, float x, float y, float z);
  static void SetLocalPosition(SceneObject obj, SceneObject targetObj);
  static Vec3 GetLocalPosition(SceneObject obj);
  // World position = targetObj's; activates or deactivates obj by `visible`; then makes
  // targetObj take the pointer again (EnableDrag on).
  static void SetPositionAndVisible(SceneObject obj, SceneObject targetObj, bool visible);
  // Moves obj by (x, y) world units, keeping z.
  static void ObjectOffset(SceneObject obj, float x, float y);
  static Vec3 GetScale(SceneObject obj);        // local scale
  static Vec3 GetScale(const Objects& objs);   // sum of the entries' local scales
  static void SetScale(SceneObject obj, float scaleValue);
  static void SetScale(SceneObject obj, float x, float y, float z);
  static void SetScale(SceneObject obj, SceneObject targetObj);  // local scale = targetObj's
  // World rotation = Euler angles (x, y, z) in degrees; or = targetObj's world rotation.
  static void SetRotation(SceneObject obj, float x, float y, float z);
  static void SetRotation(SceneObject obj, SceneObject targetObj);
  // On when the x distance and the y distance between the world positions are both strictly
  // below maxX and maxY.
  static bool CheckHit(SceneObject obj, SceneObject targetObj, float maxX, float maxY);

  // ---- Groups, activity, animation ----------------------------------------------------------

  // Writes objGroup's children, in child order, into the first entries of `ary` (grown when it
  // is too short; later entries stay). The second form takes the group (obj) first.
  static void getObjectsFromGroup(Objects& ary, SceneObject objGroup);
  static void getObjectsFromGroup(SceneObject obj, Objects& objArr);
  static int Length(SceneObject obj);  // number of children
  // Does nothing: kept so scene bindings and callers of the single form still resolve.
  static void Active(SceneObject obj, bool mode);
  // Activates or deactivates every entry that still exists.
  static void Active(const Objects& objs, bool mode);
  // Activates or deactivates obj by Visible, enables its animator and plays StateName from its
  // start.
  static void Play(SceneObject obj, std::string_view StateName, bool Visible);
  static void EnableAnimation(SceneObject obj, bool mode);
  static void EnableAnimation(const Objects& objs, bool mode);
  // Moves the object named "Reward Particle" to obj's world position and starts its effect.
  static void PlayRewardParticle(SceneObject obj);

  // ---- Arrays and numbers -------------------------------------------------------------------

  // maxN 0 means the array's length. Fills ary[0 .. maxN-1] with a uniformly random
  // permutation of 0 .. maxN-1 (growing ary to maxN entries when it is shorter); nothing when
  // maxN < 0 or it comes to 0. Returns ary.
  static std::vector<int>& GenerateRandArray(std::vector<int>& ary, int maxN);
  // Permutes ary's own values in place, every order equally likely. Returns ary.
  static std::vector<int>& ShuffleArray(std::vector<int>& ary);
  // Where Value lies between the limits, as a fraction (0 at orgStartLimit, 1 at orgEndLimit);
  // obj plays no part. Equal limits: 0 and one log line (no division by zero).
  static float SetRange(SceneObject obj, float Value, float orgStartLimit, float orgEndLimit);
  // Value mapped linearly from [orgStartLimit, orgEndLimit] onto [newStartLimit, newEndLimit];
  // equal original limits give newStartLimit and one log line.
  static float SetRange(SceneObject obj, float Value, float orgStartLimit, float orgEndLimit, float newStartLimit,
                        float newEndLimit);
  // Every entry = mode.
  static void BoolControl(std::vector<bool>& ary, bool mode);
  // Entry i = (character i of str is not '0'), for every character (ary grows to fit).
  static std::vector<bool>& CheckLevels(std::vector<bool>& ary, std::string_view str);
  // On when obj's name is a 32-bit signed integer ("12", " -7 "; not "1.5", "", "99999999999").
  static bool NameCheck(SceneObject obj);
};

}  // namespace game
