// WebPickFile: the page's file input for PickedFiles (platform/PickedFiles.h). Ask(camera)
// opens an <input type="file" accept="image/*"> ("#jigsaw-photo": the device's photos, or its
// camera where the device offers it) or, for the camera, the same with capture="environment"
// ("#jigsaw-camera"); the browser lets a page open it only shortly after a tap, which the game's
// button handlers are in time for. The chosen file's bytes are copied into the program and
// delivered at the start of the next frame; a file over PickedFiles::kMaxBytes is not read at
// all (delivered as too large). Nothing is sent anywhere: the file stays in the tab. The web
// backend installs it at start-up.
#pragma once

namespace engine {

void InstallWebFilePicker();

}  // namespace engine
