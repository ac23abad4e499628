// Factory: ready-made UI objects with the friendly default look (rounded boxes, Andika text),
// for scene builders and tests. Every function creates its objects under `parent` (a canvas or
// any UI object), centred with the given size in canvas units; move them with
// rect->Place(...) or set_anchoredPosition(...) afterwards. Colours, radii and sizes are public
// fields of the returned components and their children, free to restyle.
//
//   GameObject* canvas = ui::NewCanvas("Canvas");
//   ui::Button* start = ui::NewButton(canvas, "Start", "Start", {260, 110});
//   start->GetComponent<ui::UIRect>()->Place(ui::Anchor::BottomRight, {-40, 40}, {260, 110});
//
// Structures made:
//   NewButton:     object with Image (rounded, shadow) + Button; child "Label" with Text.
//   NewToggle:     object with Image (the box, raycast target) + Toggle; child "Checkmark" with
//                  Image (the toggle's graphic).
//   NewSlider:     object with Slider; children "Background" (Image), "Fill Area" > "Fill"
//                  (Image, the fill), "Handle Slide Area" > "Handle" (Image, the handle).
//   NewInputField: object with Image + InputField; children "Placeholder" and "Text" (Text).
//   NewScrollView: object with Image (transparent hit area) + ScrollRect; child "Viewport"
//                  (RectClip, stretched) > "Content" (anchored at the left, full height,
//                  `contentWidth` wide).
#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

namespace engine::ui {

namespace Style {
inline constexpr Color kButton{1.0f, 0.72f, 0.24f, 1.0f};      // warm orange
inline constexpr Color kButtonText{0.22f, 0.15f, 0.10f, 1.0f};
inline constexpr Color kPanel{1.0f, 0.97f, 0.90f, 1.0f};       // cream
inline constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.22f};
inline constexpr Color kTrack{0.85f, 0.82f, 0.76f, 1.0f};
inline constexpr Color kAccent{0.30f, 0.69f, 0.31f, 1.0f};     // green
inline constexpr Color kText{0.20f, 0.17f, 0.15f, 1.0f};
inline constexpr float kRadius = 24;
}  // namespace Style

GameObject* NewCanvas(const std::string& name, int sortingOrder = 0);
// A plain object with a UIRect (a group or layout node).
UIRect* NewRect(GameObject* parent, const std::string& name, Vector2 size);
Image* NewImage(GameObject* parent, const std::string& name, Vector2 size, Color color = Style::kPanel,
                float cornerRadius = Style::kRadius);
Text* NewText(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Vector2 size,
              Color color = Style::kText);
Button* NewButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 size);
Toggle* NewToggle(GameObject* parent, const std::string& name, Vector2 size, bool on = true);
Slider* NewSlider(GameObject* parent, const std::string& name, Vector2 size, float minValue, float maxValue,
                  bool wholeNumbers);
InputField* NewInputField(GameObject* parent, const std::string& name, Vector2 size,
                          const std::string& placeholder = "");
ScrollRect* NewScrollView(GameObject* parent, const std::string& name, Vector2 size, float contentWidth);

}  // namespace engine::ui
