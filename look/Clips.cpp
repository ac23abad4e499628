#include "look/Clips.h"

#include <map>

namespace app {

engine::AudioClipPtr Clip(const std::string& name) {
  static std::map<std::string, engine::AudioClipPtr> cache;
  auto [it, fresh] = cache.try_emplace(name);
  if (fresh) it->second = engine::AudioClip::Load("audio/" + name);
  return it->second;
}

}  // namespace app
