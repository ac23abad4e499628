/*
 * Turns pinches, double taps and one-finger drags into a new size and centre for the main camera.
 * LateUpdate first takes the starting view if that is still missing, then changes the size
 * directly, but gathers movement in cameraNewPosition and gives it to the camera in its last step.
 * Zoom comes before pan because the pan step scales with the size just set.
 */
#include "play/CameraController.h"

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/EventRouter.h"

using namespace engine;

void CameraController::Start() { TakeStartingView(); }

void CameraController::TakeStartingView() {
  Camera* cam = Camera::main();
  if (!cam) return;
  initialZoom = cam->orthographicSize;
  Vector3 p = cam->transform().position();
  initialPosition = {p.x, p.y};
  cameraNewPosition = p;
  haveStart_ = true;
}

void CameraController::LateUpdate() {
  if (!haveStart_) TakeStartingView();
  Camera* cam = Camera::main();
  if (!cam || !haveStart_) return;
  Transform& camT = cam->transform();
  // Depth follows the camera, but x and y are kept here: if other code moves the camera sideways,
  // the last line puts it back.
  cameraNewPosition.z = camT.position().z;

  if (!disableZooming) {
    if (Input::touchCount() > 1) {
      Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
      // Spreading fingers make the size smaller, which zooms in: from 200 to 220 pixels apart at
      // zoomSpeed 0.5 gives -20 * 0.5 / 5 = -2.
      float previous = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).magnitude();
      float current = (t0.position - t1.position).magnitude();
      cam->orthographicSize += (previous - current) * zoomSpeed / 5.0f;
    }
    if (Input::GetMouseButtonDown(0)) {
      Vector3 m = Input::mousePosition();
      pressOnUI_ = ui::RaycastUI({m.x, m.y}) != nullptr;
    }
    // Taps on UI controls (a number pad over the puzzle, a button that goes away once pressed)
    // are no double tap on the table.
    if (pressOnUI_ && Input::GetMouseButtonUp(0)) {
      doubleClickDelay = 0;  // a control's tap closes any window a table tap opened
    } else if (doubleClickZooming && Input::GetMouseButtonUp(0) && Time::timeScale() > 0 && !ui::IsPointerOverUI()) {
      if (doubleClickDelay > Time::time()) {
        // With a start size of 5 and zoomLimits.y of -3, one double tap goes to 2 and the next
        // returns to 5.
        cam->orthographicSize = cam->orthographicSize < initialZoom ? initialZoom : initialZoom + zoomLimits.y;
        Vector3 tap = cam->ScreenToWorldPoint(Input::mousePosition());
        cameraNewPosition.x = tap.x;
        cameraNewPosition.y = tap.y;
        doubleClickDelay = 0;
      } else {
        doubleClickDelay = Time::time() + doubleClickMaxDelay;
      }
    }
    if (cam->orthographicSize > initialZoom + zoomLimits.x) cam->orthographicSize = initialZoom + zoomLimits.x;
    else if (cam->orthographicSize < initialZoom + zoomLimits.y) cam->orthographicSize = initialZoom + zoomLimits.y;
  }

  if (!disablePanning && Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved &&
      !ui::IsPointerOverUI()) {
    Vector3 p = camT.position();
    // Scales the drag with the zoom: at half the starting size the same drag moves the centre half
    // as far.
    float r = cam->orthographicSize / initialZoom;
    Vector2 m = Input::GetTouch(0).deltaPosition * panSpeed * 100.0f;
    cameraNewPosition.x = Mathf::Clamp(p.x - r * m.x / static_cast<float>(Screen::width()),
                                       initialPosition.x - panLimits.x, initialPosition.x + panLimits.x);
    cameraNewPosition.y = Mathf::Clamp(p.y - r * m.y / static_cast<float>(Screen::height()),
                                       initialPosition.y - panLimits.y, initialPosition.y + panLimits.y);
  }

  camT.set_position(cameraNewPosition);
}
