// PhotosPanel: the grown-up's photos, behind the parent gate: the settings row "My photos"
// ("Photos") asks the gate ("PARENTGATE" "PHOTOS") and, once it approves, opens this panel over
// the scene. There a grown-up
//   - adds a photo: in the browser with "AddPhoto" (the device's photos) or "TakePhoto" (the
//     camera), through the page's file input; on the desktop by dropping a file on the window
//     while the panel is open ("AddPhoto" says so); each file goes through PhotoKeeper::Add, and
//     the panel says what it made of it (the counts at which it is a fair puzzle, or why not);
//   - picks one of the photos ("Photo 1" ...; the panel shows the first kShown) and moves its
//     crop: the photo lies dimmed in "CropArea", the picture the puzzle will be lies bright in
//     its window, and a drag anywhere on the area slides the window along the photo's longer
//     side; letting go cuts the picture, thumbnail and sticker again;
//   - removes the one picked: "RemovePhoto" asks to be tapped again ("Tap again"),
//     then PhotoKeeper::Remove takes it and all of it away;
//   - plays the one picked ("PlayPhoto"): the panel closes and its puzzle opens, wherever its
//     button lies in the menu;
//   - closes it ("closePhotos"); on the menu, the menu is built again with the photos as they
//     now are.
// Files are taken only while the panel is open, that is after the gate. Main thread only.
#pragma once

namespace app {

// Adds (or renews) the "Photos" row of the settings panel.
void OfferPhotosInSettings();

inline constexpr int kShownPhotos = 8;

}  // namespace app
