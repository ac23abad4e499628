// "MainMenu": the picture chooser. Pages of picture buttons (4 × 2 each), as many as the pictures
// need, in a horizontal scroll view; arrows on each page turn to the next and the previous, and
// a row of dots under the pages shows which page is up. Every picture button is a
// ProgressBtnScript that opens "GameScene" with its picture. A thumbnail of any size fills its
// frame: cut to the frame's shape about its centre, never squeezed.
#include <algorithm>
#include <string>
#include <vector>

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

// The largest part of `picture` of the frame's shape, about its centre.
SpritePtr Filling(const TexturePtr& picture, Vector2 frame) {
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return nullptr;
  float w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
  float want = frame.x / frame.y;
  Rect part = w / h > want ? Rect{(w - h * want) / 2, 0, h * want, h} : Rect{0, (h - w / want) / 2, w, w / want};
  return Sprite::Create(picture, part, {0.5f, 0.5f}, 100.0f);
}

void PictureButton(GameObject* page, int index, int slot) {
  int col = slot % kColumns, row = slot / kColumns;
  Image* frame = NewImage(page, "Picture " + std::to_string(index + 1), kFrame, Color::white(), 22);
  frame->shadowColor = look::kShadow;
  frame->shadowOffset = {0, -8};
  float x = -kGrid.x / 2 + kFrame.x / 2 + col * (kFrame.x + kGap);
  float y = kGrid.y / 2 - kFrame.y / 2 - row * (kFrame.y + kGap);
  frame->GetComponent<UIRect>()->Place(Anchor::Center, {x, y}, kFrame, true);

  Image* thumb = NewImage(&frame->gameObject(), "Thumbnail", kThumb, Color::white(), 0);
  thumb->sprite = Filling(PictureLibrary::Get().Thumbnail(index), kThumb);
  thumb->raycastTarget = false;

  auto* button = frame->gameObject().AddComponent<Button>();
  auto* chooser = frame->gameObject().AddComponent<ProgressBtnScript>();
  button->onClick.AddListener(Call(Ref<ProgressBtnScript>(chooser), &ProgressBtnScript::selectGame, index));
}

// The dots under the pages: the page up full, the others faint.
class PageDotsShown : public Component {
 public:
  Ref<LevelManagerScript> chooser;
  std::vector<Ref<Image>> dots;
  void Update() override {
    LevelManagerScript* c = chooser.get();
    if (!c || c->shownPage() == shown_) return;
    shown_ = c->shownPage();
    for (size_t k = 0; k < dots.size(); ++k)
      if (Image* d = dots[k].get()) d->color.a = static_cast<int>(k) == shown_ ? 1.0f : 0.35f;
  }

 private:
  int shown_ = -1;
};

void PageDots(GameObject* canvas, LevelManagerScript* chooser, int pages) {
  constexpr float kDot = 18, kDotGap = 16;
  const float width = pages * kDot + (pages - 1) * kDotGap;
  UIRect* row = NewRect(canvas, "PageDots", {width, kDot});
  // In the table's rim under the grid.
  row->Place(Anchor::Center, {0, (look::kBannerReserve - look::kTopBar) / 2 - kGrid.y / 2 - 18}, {width, kDot}, true);
  auto* shown = row->gameObject().AddComponent<PageDotsShown>();
  shown->chooser = chooser;
  for (int k = 0; k < pages; ++k) {
    Image* dot = NewImage(&row->gameObject(), "Dot " + std::to_string(k + 1), {kDot, kDot}, Color::white(), kDot / 2);
    dot->raycastTarget = false;
    dot->GetComponent<UIRect>()->Place(Anchor::Left, {k * (kDot + kDotGap), 0}, {kDot, kDot});
    shown->dots.push_back(dot);
  }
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
  const int count = PictureLibrary::Get().count();
  const int pageCount = std::max(2, (count + kPerPage - 1) / kPerPage);  // an empty second page as ever
  std::vector<GameObject*> pages;
  for (int k = 0; k < pageCount; ++k) pages.push_back(Page(content, "Page" + std::to_string(k + 1)));

  auto* chooser = scroll->gameObject().AddComponent<LevelManagerScript>();
  chooser->page1 = pages[0];
  chooser->page2 = pages[1];
  for (int k = 2; k < pageCount; ++k) chooser->morePages.push_back(pages[static_cast<size_t>(k)]);
  chooser->scrollRect = scroll;

  for (int i = 0; i < count; ++i) PictureButton(pages[static_cast<size_t>(i / kPerPage)], i, i % kPerPage);

  const int used = (count + kPerPage - 1) / kPerPage;  // pages with pictures
  for (int k = 0; k + 1 < used; ++k) {
    Button* next = look::IconButton(pages[static_cast<size_t>(k)], "NextPage", "next", look::kGreen);
    next->GetComponent<UIRect>()->Place(Anchor::Right, {-12, 0}, {look::kIconButton, look::kIconButton}, true);
    next->onClick.AddListener(Call(Ref<LevelManagerScript>(chooser), &LevelManagerScript::OnViewPage, k + 1));
    Button* back = look::IconButton(pages[static_cast<size_t>(k + 1)], "PreviousPage", "next", look::kGreen);
    back->GetComponent<UIRect>()->Place(Anchor::Left, {12, 0}, {look::kIconButton, look::kIconButton}, true);
    back->transform().set_localScale({-1, 1, 1});
    back->onClick.AddListener(Call(Ref<LevelManagerScript>(chooser), &LevelManagerScript::OnViewPage, k));
  }
  if (used > 1) PageDots(canvas, chooser, used);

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
