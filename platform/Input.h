// Input: the pointer, touches and keys as every component reads them.
//
// Screen coordinates are pixels with (0, 0) at the bottom-left of the screen, y up.
// The state is a snapshot per frame: backends (or tests) feed raw events between frames through
// InputFeed, and Frame() turns them into this frame's state:
//   - GetMouseButton(b): held now; GetMouseButtonDown/Up(b): went down / came up this frame
//     (a press and release between two frames reports both Down and Up, and not held).
//   - touches: each with a finger id, position, movement since the last frame (deltaPosition)
//     and phase. Touch i is the i-th finger down, oldest first.
//   - A finger that touches while no other finger is down also acts as mouse button 0, and
//     mousePosition() follows it: that is how the game treats a single touch as the primary
//     button. Button 0 comes up when that finger lifts, even if others stay down; those do not
//     press it, and mousePosition() stays where the finger lifted until the mouse moves.
//   - GetKeyDown/Up(key): this frame.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Escape, Space, Return, Backspace, F11, LeftArrow, RightArrow, UpArrow, DownArrow, Tab, Count };

namespace Input {
Vector3 mousePosition();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
int touchCount();
Touch GetTouch(int index);
const std::vector<Touch>& touches();
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
// Scroll wheel steps this frame (positive away from the user).
float mouseScrollDelta();
// Text typed this frame (UTF-8).
const std::string& inputString();
// Whether the pointer is a mouse that has moved onto the screen (no touch screen assumed).
bool mousePresent();
}  // namespace Input

// Raw events from the backend, applied at the start of the next frame in the order given.
namespace InputFeed {
void MouseMove(float x, float y);
void MouseButton(int button, bool down);
void Scroll(float steps);
void TouchDown(int fingerId, float x, float y);
void TouchMove(int fingerId, float x, float y);
void TouchUp(int fingerId, float x, float y);
void TouchCancel(int fingerId);
void Key(KeyCode key, bool down);
void Text(const std::string& utf8);
// Engine side.
void BeginFrame();
void Reset();
}  // namespace InputFeed

}  // namespace engine
