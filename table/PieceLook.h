// PieceLook: what makes the running puzzle's pieces read and respond, drawn as layers of their
// own (ordinary sprites and the renderer's drawScale), never into the cut pieces:
//
//   - Outline. Each piece gets a child "<piece>_Outline" (its second child; the first is the
//     shadow) with a ring texture made from the piece's alpha: a soft dark band just outside its
//     edge, so sky, snow and grass pieces show against the table and against each other. It
//     shares the piece's sorting order and orderInPlane and is drawn right after it; it hides
//     once the piece is home, as the shadow does.
//   - Lifted. The held piece (with its outline) is drawn `liftScale` larger and its shadow drops
//     further (`liftShadowOffset`, the shadow's own local position), so it looks picked up. The
//     piece's transform is not touched.
//   - Snap. A piece that comes home pulses (drawn larger, then back, over `pulseSeconds`) and
//     throws a ring of star sprites ("Sparkle") that fly out and fade; in calm motion
//     (shell/Comfort.h) it only settles, with neither.
//   - High contrast (shell/Comfort.h): the outline is drawn `contrastRadius` wide in
//     `contrastOutlineColor`, and the picture on the board rests at `contrastGuideAlpha` instead
//     of the game's guide alpha. A change of the choice dresses the pieces again at once.
//
// Runs in LateUpdate; add it after LoosePieces, whose drawing order it copies to the outlines.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "play/GameController.h"

namespace app {

// The outline ring of a piece texture: `step` texels of the piece per texel of the ring, the ring
// `radius` ring texels wide outside the piece's opaque area, white (tint it with the renderer's
// colour), padded by `radius` on every side. `pivot` is the piece sprite's pivot; the ring
// sprite's pivot is returned in `ringPivot`.
engine::TexturePtr OutlineRing(const engine::Texture& piece, int step, int radius, engine::Vector2 pivot,
                               engine::Vector2& ringPivot);

class PieceLook : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Color outlineColor{0.24f, 0.16f, 0.10f, 0.62f};
  float liftScale = 1.06f;
  engine::Vector3 liftShadowOffset{0.22f, -0.30f, 1};  // the shadow's local position while held
  float pulseSeconds = 0.35f;
  float pulseScale = 1.12f;
  // Strong contrast: a ring about twice as wide, nearly black and nearly opaque, and a picture
  // on the board about twice as strong as the usual guide, still clearly behind the pieces.
  engine::Color contrastOutlineColor{0.05f, 0.03f, 0.02f, 0.95f};
  int contrastRadius = 6;
  float contrastGuideAlpha = 0.6f;
  engine::TexturePtr sparkle;  // the star of the snap (none: no sparkle)

  void LateUpdate() override;

 private:
  struct Piece {
    engine::Ref<engine::SpriteRenderer> outline, shadow;
    engine::Vector3 shadowRest;
    bool home = false;
    float pulse = -1;  // seconds since the snap, while pulsing
  };
  struct Spark {
    engine::Ref<engine::GameObject> object;
    engine::Vector3 velocity;
    float age = 0;
  };
  void Dress(PuzzleController& p);
  void Sparkle(engine::Vector3 at, float size);
  void Guide(GameController& g);

  engine::Ref<PuzzleController> dressed_;
  bool contrast_ = false;
  std::vector<Piece> pieces_;
  std::vector<Spark> sparks_;
};

}  // namespace app
