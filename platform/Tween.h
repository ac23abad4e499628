// Tween: small animations of a transform, driven by the frame on game time.
//
//   Tween::MoveLocalX(menu->transform(), 320.0f, 0.5f);         // ease-out over half a second
//   Tween::ScaleX(arrow->transform(), -1.0f);                   // at once
//   Tween::ShakePosition(panel->transform(), 0.5f, {1, 0, 0}, 100, [this] { Close(); });
//
// Tweens advance after routines and before LateUpdate, by the frame's (scaled) delta time, so
// they stand still while the game is paused; a tween started with Clock::Real advances by the
// unscaled step instead (a grown-ups' panel over a paused game must still finish its shake). A tween whose transform's object is destroyed is
// dropped without calling its completion. Starting a tween of the same kind on a transform
// replaces the running one (its completion is not called). Completions run on the main thread
// inside the frame, after the final value has been applied.
//
// ShakePosition moves the transform's local position back and forth along `strength`:
// offset(p) = strength · (1 − p) · sin(2π · oscillations · p) for p = elapsed / duration, with no
// randomness and no snapping, so the object ends exactly where it started.
#pragma once

#include <functional>

#include "platform/Math.h"

namespace engine {

class Transform;

namespace Tween {
enum class Clock { Game, Real };
void MoveLocalX(Transform& t, float toX, float duration, std::function<void()> onComplete = {});
// Sets the x scale; with a duration above 0 it animates there instead.
void ScaleX(Transform& t, float toX, float duration = 0.0f, std::function<void()> onComplete = {});
void ShakePosition(Transform& t, float duration, Vector3 strength, int oscillations,
                   std::function<void()> onComplete = {}, Clock clock = Clock::Game);
// Stops every tween of the transform without completing it.
void Kill(Transform& t);
int activeCount();
}  // namespace Tween

}  // namespace engine
