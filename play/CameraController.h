// CameraController: zoom and pan of the puzzle screen's orthographic camera.
//
// Sits on the camera but always acts on Camera::main(). Two-finger pinch and a double tap (or
// double click) change the view size; a one-finger drag pans. Both stay within limits measured
// from where the camera was at Start: the size within initialZoom + zoomLimits.y ..
// initialZoom + zoomLimits.x, the centre within ±panLimits of its starting x, y.
//
// It runs in LateUpdate, after the game controller has decided for the frame whether it is
// enabled (it is switched off while a piece is held, so dragging a piece never pans the view).
// A double tap needs both releases of mouse button 0 within doubleClickMaxDelay seconds of game
// time; while the game is paused clicks neither open nor use that window. A click whose press
// landed on a UI control is no click on the table: it neither opens the window nor uses it
// (otherwise a slider tap followed by Start, or Start followed by a tap on the table, zooms). A mouse drag does not
// pan; only a touch does.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class CameraController : public engine::Component {
 public:
  float zoomSpeed = 0.5f;                  // pinch sensitivity
  engine::Vector2 zoomLimits{3, -3};       // x: most zoom-out over the start size; y: most zoom-in
  bool doubleClickZooming = true;
  bool disableZooming = false;
  float panSpeed = 0.5f;                   // drag sensitivity
  engine::Vector2 panLimits{10, 10};       // how far the centre may move from its start
  bool disablePanning = false;
  float initialZoom = 0;                   // the view size at start
  float doubleClickMaxDelay = 0.3f;        // seconds within which a second click counts
  float doubleClickDelay = 0;              // game time until which a second click counts
  engine::Vector2 initialPosition;         // the camera's x, y at start
  engine::Vector3 cameraNewPosition;       // given to the camera at the end of each frame

  void Start() override;
  void LateUpdate() override;

 private:
  // The starting view is taken at Start, or, when there was no main camera then, in the first
  // frame that has one (limits measured from an empty view would divide by zero).
  void TakeStartingView();
  bool haveStart_ = false;
  bool pressOnUI_ = false;  // the current press of button 0 began on a UI control
};
