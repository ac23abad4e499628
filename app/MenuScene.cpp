// "MainMenu": the picture chooser. Pages of picture buttons (8 each), as many as the pictures
// need, in a horizontal scroll view: 4 × 2 on a wide screen with the page arrows either side,
// 2 × 4 and larger on an upright one with the arrows under the pictures. Arrows on each page turn
// to the next and the previous, and a row of dots under the pages shows which page is up. Every
// picture button is a ProgressBtnScript that opens "GameScene" with its picture. A thumbnail of
// any size fills its frame: cut to the frame's shape about its centre, never squeezed.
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
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Factory.h"
#include "shell/LevelManagerScript.h"
#include "shell/ProgressBtnScript.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

constexpr int kPerPage = 8;
constexpr float kGap = 26;
constexpr float kArrowRoom = look::kIconButton + 24;  // beside (or under) the grid, for the page arrows
// Upright, a strip kept free between the top row and the pictures: a grown-ups' panel's close
// button sits there, over no picture.
constexpr float kUprightGap = 110;

// The largest part of `picture` of the frame's shape, about its centre.
SpritePtr Filling(const TexturePtr& picture, Vector2 frame) {
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return nullptr;
  float w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
  float want = frame.x / frame.y;
  Rect part = w / h > want ? Rect{(w - h * want) / 2, 0, h * want, h} : Rect{0, (h - w / want) / 2, w, w / want};
  return Sprite::Create(picture, part, {0.5f, 0.5f}, 100.0f);
}

// The grid of one page for the canvas's shape: wide, 4 × 2 with the arrows at the sides; upright,
// 2 × 4, each picture as large as the width allows, with the arrows in a row under the grid.
struct Grid {
  int columns, rows;
  Vector2 frame, thumb, size;
  bool upright;
  // The scroll view: the grid and the arrows' room.
  Vector2 View() const { return upright ? Vector2{size.x, size.y + kArrowRoom + 20} : Vector2{size.x + 2 * kArrowRoom, size.y + 40}; }
};

Grid GridFor(Vector2 canvas) {
  Grid g{4, 2, {220, 170}, {200, 150}, {}, canvas.y > canvas.x};
  if (g.upright) {
    g.columns = 2;
    g.rows = 4;
    // 4:3 frames two across, no taller than four rows, the arrows and the top row allow.
    float across = (canvas.x - 2 * look::kMargin - kGap) / 2;
    float down = (canvas.y - look::kTopBar - kUprightGap - look::kBannerReserve - kArrowRoom - 60 - 3 * kGap) / 4;
    float w = std::min(across, down * 22 / 17);
    g.frame = {w, w * 17 / 22};
    g.thumb = {w - 20, w * 17 / 22 - 20};
  }
  g.size = {g.columns * g.frame.x + (g.columns - 1) * kGap, g.rows * g.frame.y + (g.rows - 1) * kGap};
  return g;
}

void PictureButton(GameObject* page, const Grid& g, int index, int slot) {
  int col = slot % g.columns, row = slot / g.columns;
  Image* frame = NewImage(page, "Picture " + std::to_string(index + 1), g.frame, Color::white(), 22);
  frame->shadowColor = look::kShadow;
  frame->shadowOffset = {0, -8};
  float x = -g.size.x / 2 + g.frame.x / 2 + col * (g.frame.x + kGap);
  float y = g.View().y / 2 - (g.upright ? 0 : 20) - g.frame.y / 2 - row * (g.frame.y + kGap);
  frame->GetComponent<UIRect>()->Place(Anchor::Center, {x, y}, g.frame, true);

  Image* thumb = NewImage(&frame->gameObject(), "Thumbnail", g.thumb, Color::white(), 0);
  thumb->sprite = Filling(PictureLibrary::Get().Thumbnail(index), g.thumb);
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

// `middle`: the chooser's centre on the canvas.
void PageDots(GameObject* canvas, LevelManagerScript* chooser, int pages, const Grid& grid, float middle) {
  constexpr float kDot = 18, kDotGap = 16;
  const float width = pages * kDot + (pages - 1) * kDotGap;
  UIRect* row = NewRect(canvas, "PageDots", {width, kDot});
  // Wide, in the table's rim under the grid; upright, between the arrows under it.
  const float y = grid.upright ? middle - grid.View().y / 2 + 12 + look::kIconButton / 2 : middle - grid.size.y / 2 - 18;
  row->Place(Anchor::Center, {0, y}, {width, kDot}, true);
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
  const Vector2 canvasSize = canvas->GetComponent<Canvas>()->SizeAt(Screen::width(), Screen::height());
  const Grid grid = GridFor(canvasSize);
  const Vector2 view = grid.View();

  // A soft table under the chooser.
  const float middle = (look::kBannerReserve - look::kTopBar - (grid.upright ? kUprightGap : 0)) / 2;
  Image* table = NewImage(canvas, "Table", {0, 0}, {1, 1, 1, 0.35f}, 48);
  table->GetComponent<UIRect>()->Place(Anchor::Center, {0, middle},
                                      {view.x - 20 + (grid.upright ? 40 : 0), view.y + 16}, true);
  table->raycastTarget = false;

  // Title with the puzzle icon. Upright, only the words, in the gap between the stickers (one
  // button in from the left) and the first puzzles (two in from the right).
  const float left = look::kMargin + look::kIconButton + 8, right = 2 * (look::kMargin + look::kIconButton) + 8;
  const float titleWidth = grid.upright ? canvasSize.x - left - right : 900;
  Text* title = look::Label(canvas, "Title", look::kTitle, 70, {titleWidth, 110}, Color::white());
  // Left of centre, so the top-right row of three buttons stays clear of it.
  title->GetComponent<UIRect>()->Place(Anchor::Top, {grid.upright ? (left - right) / 2 : -8.0f, -18}, {titleWidth, 110});
  title->bestFit = grid.upright;
  title->wrap = false;
  title->shadowColor = {0.16f, 0.36f, 0.62f, 0.9f};
  title->shadowOffset = {3, -4};
  Image* icon = NewImage(canvas, "TitleIcon", {96, 96}, Color::white(), 0);
  icon->texture = look::Icon("puzzle");
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  icon->GetComponent<UIRect>()->Place(Anchor::Top, {-320, -24}, {96, 96});
  icon->gameObject().SetActive(!grid.upright);

  // Settings, credits, links and the parent gate, for the grown-ups.
  BuildGrownUps(canvas, Anchor::BottomLeft, {look::kMargin, 0});  // away from the child's row

  // The chooser: a scroll view whose content holds both pages in the same place.
  ScrollRect* scroll = NewScrollView(canvas, "Chooser", view, view.x);
  scroll->GetComponent<UIRect>()->Place(Anchor::Center, {0, middle}, view, true);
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

  for (int i = 0; i < count; ++i) PictureButton(pages[static_cast<size_t>(i / kPerPage)], grid, i, i % kPerPage);

  const int used = (count + kPerPage - 1) / kPerPage;  // pages with pictures
  for (int k = 0; k + 1 < used; ++k) {
    Button* next = look::IconButton(pages[static_cast<size_t>(k)], "NextPage", "next", look::kGreen);
    next->GetComponent<UIRect>()->Place(grid.upright ? Anchor::BottomRight : Anchor::Right, {-12, grid.upright ? 12.0f : 0.0f},
                                        {look::kIconButton, look::kIconButton}, true);
    next->onClick.AddListener(Call(Ref<LevelManagerScript>(chooser), &LevelManagerScript::OnViewPage, k + 1));
    Button* back = look::IconButton(pages[static_cast<size_t>(k + 1)], "PreviousPage", "next", look::kGreen);
    back->GetComponent<UIRect>()->Place(grid.upright ? Anchor::BottomLeft : Anchor::Left, {12, grid.upright ? 12.0f : 0.0f},
                                        {look::kIconButton, look::kIconButton}, true);
    back->transform().set_localScale({-1, 1, 1});
    back->onClick.AddListener(Call(Ref<LevelManagerScript>(chooser), &LevelManagerScript::OnViewPage, k));
  }
  if (used > 1) PageDots(canvas, chooser, used, grid, middle);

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
