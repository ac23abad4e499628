#include "stickers/StickerParts.h"

#include <map>

#include "look/Look.h"
#include "pictures/Pictures.h"
#include "platform/Animation.h"
#include "platform/ImageCodec.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "shell/StickerReward.h"

using namespace engine;
using namespace engine::ui;

namespace app {

TexturePtr StickerTexture(const std::string& puzzle) {
  // A photo's sticker is drawn again when its crop moves: read it each time.
  if (PictureLibrary::Get().IsPhoto(puzzle)) return PictureLibrary::Get().Sticker(puzzle);
  static std::map<std::string, TexturePtr> cache;
  auto [it, fresh] = cache.try_emplace(puzzle);
  if (fresh) it->second = PictureLibrary::Get().Sticker(puzzle);
  return it->second;
}

void AddStickerReward(GameObject* host, GameObject* winPanel, int pictureIndex) {
  const auto& pictures = PictureLibrary::Get().pictures();
  if (pictureIndex < 0 || pictureIndex >= static_cast<int>(pictures.size())) return;
  const std::string& puzzle = pictures[pictureIndex].puzzle;

  GameObject* badge = nullptr;
  if (winPanel) {
    constexpr Vector2 kBadge{230, 230};
    Image* sticker = NewImage(winPanel, "NewSticker", kBadge, Color::white(), 0);
    sticker->texture = StickerTexture(puzzle);
    sticker->preserveAspect = true;
    sticker->raycastTarget = false;
    sticker->GetComponent<UIRect>()->Place(Anchor::BottomLeft, {look::kMargin, look::kBannerReserve + 10}, kBadge, true);
    sticker->transform().set_localRotation(Quaternion::Euler(0, 0, 8));
    sticker->gameObject().AddComponent<Animation>()->clip = AnimationClip::PopIn(0.6f);
    badge = &sticker->gameObject();
  }
  auto* reward = host->AddComponent<StickerReward>();
  reward->picture = puzzle;
  reward->pictureIndex = pictureIndex;
  reward->badge = badge;
}

}  // namespace app
