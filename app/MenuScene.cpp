// "MainMenu": the picture chooser. Two pages of picture buttons (4 × 2 each) in a horizontal
// scroll view; an arrow on each page turns to the other. Every picture button is a
// ProgressBtnScript that opens "GameScene" with its picture.
#include <string>

#include "crosspromo/CrossPromoPanel.h"
#include "app/Game.h"
#include "grownups/GrownUps.h"
#include "look/Look.h"
#include "app/MenuExtras.h"
#include "pictures/Pictures.h"
#include "app/SceneParts.h"
#include "app/SplashScene.h"
#include "crosspromo/CanvasCrossPromo.h"
#include "platform/GameObject.h"
#include "platform/ui/Factory.h"
#include "shell/LevelManagerScript.h"
#include "shell/ProgressBtnScript.h"
#include "play/KeyPlay.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

constexpr int kColumns = 4, kRows = 2, kPerPage = kColumns * kRows;
constexpr Vector2 kThumb{200, 150};    // 4:3, like the pictures
constexpr Vector2 kFrame{220, 170};
constexpr float kGap = 26;
constexpr float kArrowRoom = look::kIconButton + 24;  // each side of the grid, for the page arrows
constexpr Vector2 kGrid{kColumns * kFrame.x + (kColumns - 1) * kGap, kRows * kFrame.y + (kRows - 1) * kGap};

void PictureButton(GameObject* page, int index, int slot) {
  int col = slot % kColumns, row = slot / kColumns;
  Image* frame = NewImage(page, "Picture " + std::to_string(index + 1), kFrame, Color::white(), 22);
  frame->shadowColor = look::kShadow;
  frame->shadowOffset = {0, -8};
  float x = -kGrid.x / 2 + kFrame.x / 2 + col * (kFrame.x + kGap);
  float y = kGrid.y / 2 - kFrame.y / 2 - row * (kFrame.y + kGap);
  frame->GetComponent<UIRect>()->Place(Anchor::Center, {x, y}, kFrame, true);

  Image* thumb = NewImage(&frame->gameObject(), "Thumbnail", kThumb, Color::white(), 0);
  thumb->texture = PictureLibrary::Get().Thumbnail(index);
  thumb->raycastTarget = false;

  auto* button = frame->gameObject().AddComponent<Button>();
  auto* chooser = frame->gameObject().AddComponent<ProgressBtnScript>();
  button->onClick.AddListener(Call(Ref<ProgressBtnScript>(chooser), &ProgressBtnScript::selectGame, index));
}

GameObject* Page(GameObject* content, const std::string& name) {
  UIRect* page = NewRect(content, name, {0, 0});
  page->StretchToParent();
  return &page->gameObject();
}

}  // namespace

void BuildMenu() {
  NewMainCamera(look::kSky);
  BuildKeepers();

  GameObject* canvas = NewCanvas("Canvas");
  GameObject::Create("KeyPlay")->AddComponent<KeyPlay>();  // Tab, arrows and Enter reach every button

  // A soft table under the chooser.
  Image* table = NewImage(canvas, "Table", {0, 0}, {1, 1, 1, 0.35f}, 48);
  table->GetComponent<UIRect>()->Place(Anchor::Center, {0, (look::kBannerReserve - look::kTopBar) / 2},
                                      {kGrid.x + 2 * kArrowRoom - 20, kGrid.y + 56}, true);
  table->raycastTarget = false;

  // Title with the puzzle icon.
  Text* title = look::Label(canvas, "Title", look::kTitle, 70, {900, 110}, Color::white());
  // Left of centre, so the top-right row of three buttons stays clear of it.
  title->GetComponent<UIRect>()->Place(Anchor::Top, {-8, -18}, {900, 110});
  title->shadowColor = {0.16f, 0.36f, 0.62f, 0.9f};
  title->shadowOffset = {3, -4};
  Image* icon = NewImage(canvas, "TitleIcon", {96, 96}, Color::white(), 0);
  icon->texture = look::Icon("puzzle");
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  icon->GetComponent<UIRect>()->Place(Anchor::Top, {-320, -24}, {96, 96});

  // Settings, credits, links and the parent gate, for the grown-ups.
  BuildGrownUps(canvas, Anchor::BottomLeft, {look::kMargin, 0});  // away from the child's row

  // The chooser: a scroll view whose content holds both pages in the same place.
  ScrollRect* scroll = NewScrollView(canvas, "Chooser", {kGrid.x + 2 * kArrowRoom, kGrid.y + 40},
                                     kGrid.x + 2 * kArrowRoom);
  scroll->GetComponent<UIRect>()->Place(Anchor::Center, {0, (look::kBannerReserve - look::kTopBar) / 2},
                                        {kGrid.x + 2 * kArrowRoom, kGrid.y + 40}, true);
  GameObject* content = &scroll->content->gameObject();
  GameObject* page1 = Page(content, "Page1");
  GameObject* page2 = Page(content, "Page2");

  auto* chooser = scroll->gameObject().AddComponent<LevelManagerScript>();
  chooser->page1 = page1;
  chooser->page2 = page2;
  chooser->scrollRect = scroll;

  int count = PictureLibrary::Get().count();
  for (int i = 0; i < count && i < 2 * kPerPage; ++i) PictureButton(i < kPerPage ? page1 : page2, i, i % kPerPage);

  if (count > kPerPage) {
    Button* next = look::IconButton(page1, "NextPage", "next", look::kGreen);
    next->GetComponent<UIRect>()->Place(Anchor::Right, {-12, 0}, {look::kIconButton, look::kIconButton}, true);
    next->onClick.AddListener(Call(Ref<LevelManagerScript>(chooser), &LevelManagerScript::OnViewPage2));
    Button* back = look::IconButton(page2, "PreviousPage", "next", look::kGreen);
    back->GetComponent<UIRect>()->Place(Anchor::Left, {12, 0}, {look::kIconButton, look::kIconButton}, true);
    back->transform().set_localScale({-1, 1, 1});
    back->onClick.AddListener(Call(Ref<LevelManagerScript>(chooser), &LevelManagerScript::OnViewPage1));
  }

  // The panel and its open button start hidden, as they would hide themselves when they start:
  // the panel's white sheet never shows over a menu just entered (the button shows once the feed
  // is in).
  CanvasCrossPromo* promo = BuildCrossPromo(canvas);
  for (GameObject* hidden : {promo->CrossPromoCanvas.get(), promo->btnReady.get()})
    if (hidden) hidden->SetActive(false);
  AddMenuExtras(canvas);  // stickers, first puzzle, sound switch, first-launch guide
  if (TakeSplashHandOver()) BuildSplashCurtain();
}

}  // namespace app
