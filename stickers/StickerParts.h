// StickerParts: what the puzzle screens add for the stickers: the reward that grants the picture's
// sticker on a win, with a "new sticker" badge on the win panel, and the sticker pictures.
#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Texture.h"

namespace app {

// The sticker of a picture ("01_lion" -> assets/stickers/01_lion.png), decoded once; a photo's
// from the data folder, read each time (a moved crop draws it again); nullptr when missing.
engine::TexturePtr StickerTexture(const std::string& puzzle);
// A StickerReward on `host` for picture `pictureIndex` of the library, and its badge "NewSticker"
// (the sticker popping in at the win panel's bottom-left corner) under `winPanel`.
void AddStickerReward(engine::GameObject* host, engine::GameObject* winPanel, int pictureIndex);

}  // namespace app
