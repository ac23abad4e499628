// Look: the game's visual style in one place: colours, sizes and the few widgets every screen
// builds from (round icon buttons, cream panels, big labels).
//
// Sizes are canvas units of the 1280 × 720 reference canvas, turned to 720 × 1280 upright, so a
// unit is the same size both ways up. On the 6.1-inch phone (844 × 390 CSS px) one canvas unit
// is about 0.54 CSS px, on the smallest phone (667 × 375) 0.52: a 130-unit icon button is 70 and
// 68 CSS px there, a 96-unit grown-up button 52 and 50. An upright canvas is 720 units wide. The bottom kBannerReserve units of every
// screen stay free of anything important: a banner will sit there.
#pragma once

#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app::look {

inline constexpr const char* kTitle = "Happy Jigsaw";

inline constexpr engine::Color kSky{0.62f, 0.85f, 0.98f, 1};
inline constexpr engine::Color kSkyDeep{0.45f, 0.74f, 0.95f, 1};
inline constexpr engine::Color kTable{0.99f, 0.93f, 0.78f, 1};
inline constexpr engine::Color kOrange{1.0f, 0.72f, 0.24f, 1};
inline constexpr engine::Color kGreen{0.36f, 0.75f, 0.36f, 1};
inline constexpr engine::Color kPink{0.98f, 0.55f, 0.66f, 1};
inline constexpr engine::Color kBlue{0.36f, 0.62f, 0.96f, 1};
inline constexpr engine::Color kPanel{1.0f, 0.97f, 0.90f, 1};
inline constexpr engine::Color kInk{0.24f, 0.18f, 0.14f, 1};
inline constexpr engine::Color kShadow{0, 0, 0, 0.22f};
inline constexpr engine::Color kDim{0.10f, 0.12f, 0.20f, 0.45f};

// The picture to match on the board, behind the pieces: plain for a three-year-old on the wooden
// board, yet well short of the pieces' own colours, so a piece home still stands out and the
// child still has to look for where it goes.
inline constexpr float kGuideAlpha = 0.3f;

inline constexpr float kIconButton = 130;  // side of the round icon buttons
inline constexpr float kMargin = 24;
inline constexpr float kBannerReserve = 96;
inline constexpr float kTopBar = 166;  // height kept for the top row of buttons
// The ways into the grown-ups' corner (settings, more apps): in the bottom strip beside the
// banner, far from the child's top row and from every close button (those sit top right), and
// opened by a press held for a second and a half: longer than a child's tap or a resting finger
// usually lasts, short enough that a grown-up who sees the disc fill waits for it.
inline constexpr float kGrownUpButton = 96;  // 50 CSS px on the smallest phone (667 × 375)
inline constexpr float kHoldSeconds = 1.5f;

// An icon from assets/ui/icons/ (cached; nullptr when missing).
engine::TexturePtr Icon(const std::string& name);

// A round button with an icon on a coloured face.
engine::ui::Button* IconButton(engine::GameObject* parent, const std::string& name, const std::string& icon,
                               engine::Color face, float size = kIconButton);
// The same, acting only after a press held for kHoldSeconds, with a disc filling it meanwhile:
// the ways into the grown-ups' corner, which a child must not open by chance.
engine::ui::HoldButton* HoldIconButton(engine::GameObject* parent, const std::string& name, const std::string& icon,
                                       engine::Color face, float size = kGrownUpButton);
// A wide rounded button with a label (and an optional icon on its left).
engine::ui::Button* WordButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                               engine::Vector2 size, engine::Color face, const std::string& icon = {});
// A cream rounded panel with a soft shadow.
engine::ui::Image* Panel(engine::GameObject* parent, const std::string& name, engine::Vector2 size);
// A bold label in the game's ink colour.
engine::ui::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                        float fontSize, engine::Vector2 size, engine::Color color = kInk);
// A full-screen translucent layer that blocks the pointer (behind a modal panel); the ad banner,
// drawn above every scene, is dimmed with it while it shows.
engine::ui::Image* Dimmer(engine::GameObject* parent, const std::string& name);

}  // namespace app::look
