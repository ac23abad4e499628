// Material: how a renderer colours its sprite. Only the colour matters to this engine: the
// renderer multiplies every sampled pixel by material colour × renderer colour.
//
// Materials are shared by pointer (MaterialPtr). Renderers start with the engine's default
// material (white); `Material::Copy(m)` makes an independent material with m's settings, as the
// puzzle does for its assembled look.
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"

namespace engine {

struct Material {
  std::string name = "Default";
  Color color = Color::white();

  static std::shared_ptr<Material> Copy(const Material& m) { return std::make_shared<Material>(m); }
  // The engine-wide default sprite material (shared by every renderer that was not given one).
  static const std::shared_ptr<Material>& Default();
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
