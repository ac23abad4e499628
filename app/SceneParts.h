// SceneParts: pieces that more than one scene builder uses.
#pragma once

#include <string>

#include "platform/Camera.h"
#include "platform/Math.h"

namespace app {

// The "Main Camera": orthographic, looking along +z from z = -10.
engine::Camera* NewMainCamera(engine::Color background, float orthographicSize = 5);
// Places an orthographic camera so the world area (left, right, top, bottom) fits, centred, into
// the band between the top row of buttons and the banner strip, for the screen's shape now.
void FrameArea(engine::Camera& camera, float left, float right, float top, float bottom);
// The persistent keepers: app state, music ("MusicManager"), the button click and the ads
// (AdsSetup.h). A scene that
// is entered again makes copies that remove themselves.
void BuildKeepers();

}  // namespace app
