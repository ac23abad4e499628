#include "photos/PhotosPanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "grownups/GrownUpsParts.h"
#include "grownups/SettingsExtras.h"
#include "look/Look.h"
#include "photos/PhotoKeeper.h"
#include "pictures/PhotoImport.h"
#include "pictures/Photos.h"
#include "pictures/Pictures.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/PickedFiles.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Factory.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "shell/MainAppManager.h"
#include "shell/ParentLock.h"

using namespace engine;
using namespace engine::ui;
using namespace app::grownups;

namespace app {

namespace {

constexpr Vector2 kPanel{1180, 590};
constexpr Vector2 kArea{480, 360};     // the crop area, 4:3
constexpr float kAreaLeft = 40, kTop = -120;
constexpr float kRight = 570, kRightWidth = 560;
constexpr Vector2 kThumb{124, 93};
constexpr int kDisplayLong = 640;      // pixels of the dimmed photo shown in the area

class PhotosPanel;

// The crop area's drag: slides the window along the photo's longer side.
class CropDrag : public PointerTarget {
 public:
  Ref<PhotosPanel> panel;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
};

class PhotosPanel : public Component {
 public:
  Ref<GameObject> root;
  Ref<Image> area, source, frame, window;
  Ref<Text> message, removeLabel, empty;
  std::array<Ref<Image>, kShownPhotos> thumbs;
  Ref<GameObject> remove, play;

  void Open() {
    if (GameObject* r = root.get()) r->SetActive(true);
    changed_ = false;
    Ref<PhotosPanel> self(this);
    PickedFiles::SetReceiver([self](const PickedFile& f) {
      if (PhotosPanel* p = self.get()) p->Take(f);
    });
    selected_ = std::max(0, static_cast<int>(Photos::All().size()) - 1);
    Say(Photos::All().empty() ? AddHint() : "");
    Show();
    Log::Info("photos panel open");
  }

  void Close() {
    if (GameObject* r = root.get()) r->SetActive(false);
    PickedFiles::SetReceiver(nullptr);
    // The menu's picture buttons are built with the scene: build it again with the photos as they are.
    if (changed_ && SceneManager::activeSceneName() == names::scene::MainMenu)
      SceneManager::LoadScene(names::scene::MainMenu);
  }

  void OnDestroy() override { PickedFiles::SetReceiver(nullptr); }

  void Take(const PickedFile& f) {
    if (f.tooLarge) {
      Say(f.name + ": This file is too large for a photo.");
      return;
    }
    PhotoKeeper::Outcome o = PhotoKeeper::Add(f.bytes);
    Say(o.ok() ? o.message : (f.name.empty() ? "" : f.name + ": ") + o.message);
    if (o.ok()) {
      changed_ = true;
      selected_ = static_cast<int>(Photos::All().size()) - 1;
      Show(/*keepMessage=*/true);
    }
  }

  void AskForFile(bool camera) {
    if (PickedFiles::CanAsk()) PickedFiles::Ask(camera);
    else Say(AddHint());
  }

  void Pick(int index) {
    selected_ = index;
    Show();
  }

  void TapRemove() {
    std::vector<Photo> photos = Photos::All();
    if (selected_ >= static_cast<int>(photos.size())) return;
    if (!confirming_) {
      confirming_ = true;
      if (Text* t = removeLabel.get()) t->set_text("Tap again");
      return;
    }
    PhotoKeeper::Remove(photos[selected_].id);
    changed_ = true;
    selected_ = std::max(0, selected_ - 1);
    Say("Photo removed, with its sticker.");
    Show(true);
  }

  void Drag(float screenDelta) {
    if (!display_ || travel_ <= 0) return;
    crop_ = std::clamp(crop_ + screenDelta / travel_, 0.0f, 1.0f);
    PlaceWindow();
  }

  void Drop() {
    std::vector<Photo> photos = Photos::All();
    if (!display_ || selected_ >= static_cast<int>(photos.size())) return;
    if (Photos::SetCrop(photos[selected_].id, crop_)) changed_ = true;
    Show();
  }

  // Closes the panel and opens the picked photo's puzzle: a grown-up can start it for the child
  // wherever its button lies in the menu.
  void PlaySelected() {
    std::vector<Photo> photos = Photos::All();
    if (selected_ >= static_cast<int>(photos.size())) return;
    const auto& list = PictureLibrary::Get().pictures();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].puzzle == photos[selected_].id) {
        changed_ = false;  // the puzzle screen comes next, not the menu again
        Close();
        if (MainAppManager* keeper = MainAppManager::Instance()) keeper->levelNumber = static_cast<int>(i);
        SceneManager::LoadScene(names::scene::GameScene);
        return;
      }
  }

  bool wide() const { return wide_; }

 private:
  int selected_ = 0;
  bool changed_ = false, confirming_ = false, wide_ = true;
  float crop_ = 0.5f, travel_ = 0;  // travel_: screen pixels from one end of the slide to the other
  TexturePtr display_;
  Vector2 shown_, win_;  // the photo and its window in canvas units

  static std::string AddHint() {
    return PickedFiles::CanAsk() ? "Add a photo from this device, or take one."
                                 : "To add a photo, drop its file (JPEG or PNG) on this window.";
  }

  void Say(const std::string& words) {
    if (Text* t = message.get()) t->set_text(words);
  }

  void Show(bool keepMessage = false) {
    confirming_ = false;
    if (Text* t = removeLabel.get()) t->set_text("Remove");
    std::vector<Photo> photos = Photos::All();
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(photos.size()) - 1));
    for (int i = 0; i < kShownPhotos; ++i) {
      Image* t = thumbs[i].get();
      if (!t) continue;
      const bool there = i < static_cast<int>(photos.size());
      t->gameObject().SetActive(there);
      if (!there) continue;
      auto bytes = Files::ReadBytes(Photos::ThumbFile(photos[i].id));
      t->texture = bytes ? ImageCodec::Decode(*bytes, photos[i].id + "_thumb") : nullptr;
      t->color = i == selected_ ? Color::white() : Color{0.6f, 0.6f, 0.6f, 1};  // the others faded
    }
    if (GameObject* r = remove.get()) r->SetActive(!photos.empty());
    if (GameObject* p = play.get()) p->SetActive(!photos.empty());
    if (Text* e = empty.get()) e->gameObject().SetActive(photos.empty());
    display_.reset();
    if (photos.empty()) {
      if (Image* s = source.get()) s->gameObject().SetActive(false);
      if (Image* f = frame.get()) f->gameObject().SetActive(false);
      return;
    }
    const Photo& p = photos[selected_];
    crop_ = p.crop;
    if (TexturePtr full = Photos::Source(p.id)) {
      wide_ = full->width() * PhotoImport::kHeight > full->height() * PhotoImport::kWidth;
      const float scale = float(kDisplayLong) / std::max(full->width(), full->height());
      display_ = PhotoImport::Resized(*full, std::max(1, int(full->width() * scale)), std::max(1, int(full->height() * scale)));
      // Fitted in the area; the window is the picture's share of it.
      const float fit = std::min(kArea.x / display_->width(), kArea.y / display_->height());
      shown_ = {display_->width() * fit, display_->height() * fit};
      win_ = wide_ ? Vector2{shown_.y * 4 / 3, shown_.y} : Vector2{shown_.x, shown_.x * 3 / 4};
    }
    if (Image* s = source.get()) {
      s->gameObject().SetActive(display_ != nullptr);
      s->texture = display_;
      Put(s, Anchor::Center, {0, 0}, shown_);
    }
    if (Image* f = frame.get()) f->gameObject().SetActive(display_ != nullptr);
    PlaceWindow();
    if (!keepMessage) {
      auto bytes = Files::ReadBytes(Photos::PictureFile(p.id));
      TexturePtr picture = bytes ? ImageCodec::Decode(*bytes, p.id) : nullptr;
      Say("Photo " + std::to_string(selected_ + 1) + ". " + (picture ? PhotoKeeper::FairWords(PhotoKeeper::FairCounts(*picture)) : ""));
    }
  }

  void PlaceWindow() {
    Image* f = frame.get();
    Image* w = window.get();
    Image* a = area.get();
    if (!f || !w || !a || !display_) return;
    const Vector2 slide = shown_ - win_;
    const Vector2 at = wide_ ? Vector2{-slide.x / 2 + crop_ * slide.x, 0} : Vector2{0, slide.y / 2 - crop_ * slide.y};
    Put(f, Anchor::Center, at, win_ + Vector2{12, 12});
    Put(w, Anchor::Center, {0, 0}, win_);
    // The window's share of the small photo, in its pixels (rows bottom-up).
    const float dw = float(display_->width()), dh = float(display_->height());
    const float pw = wide_ ? dh * 4 / 3 : dw, ph = wide_ ? dh : dw * 3 / 4;
    const float x0 = wide_ ? crop_ * (dw - pw) : 0, y0 = wide_ ? 0 : (1 - crop_) * (dh - ph);
    w->sprite = Sprite::Create(display_, {x0, y0, pw, ph}, {0.5f, 0.5f});
    // Screen pixels per canvas unit, from the area's size on the screen.
    const Rect screen = a->GetComponent<UIRect>()->ScreenRect();
    travel_ = (wide_ ? slide.x : slide.y) * screen.width / kArea.x;
  }
};

void CropDrag::OnPointerDrag(const PointerEvent& e) {
  if (PhotosPanel* p = panel.get()) p->Drag(p->wide() ? e.delta.x : -e.delta.y);
}
void CropDrag::OnPointerUp(const PointerEvent&) {
  if (PhotosPanel* p = panel.get()) p->Drop();
}

Text* Left(Text* t) {
  t->alignment = TextAnchor::UpperLeft;
  return t;
}

PhotosPanel* Build() {
  GameObject* canvas = NewCanvas("Photos", 150);  // over the settings, under the gate
  auto* panel = canvas->AddComponent<PhotosPanel>();
  Modal m = NewModal(canvas, "PhotosPanel", kPanel, "puzzle", "My photos");
  panel->root = Ref<GameObject>(m.root);
  Button* close = CloseButton(m.panel, "closePhotos");
  close->onClick.AddListener([panel = Ref<PhotosPanel>(panel)] {
    if (PhotosPanel* p = panel.get()) p->Close();
  });

  Image* area = NewImage(m.panel, "CropArea", kArea, {0.80f, 0.78f, 0.74f, 1}, 12);
  Put(area, Anchor::TopLeft, {kAreaLeft, kTop}, kArea);
  panel->area = Ref<Image>(area);
  area->gameObject().AddComponent<CropDrag>()->panel = Ref<PhotosPanel>(panel);
  Image* source = NewImage(&area->gameObject(), "CropSource", kArea, {0.45f, 0.45f, 0.45f, 1}, 0);
  source->raycastTarget = false;
  panel->source = Ref<Image>(source);
  Image* frame = NewImage(&area->gameObject(), "CropFrame", kArea, Color::white(), 4);
  frame->raycastTarget = false;
  panel->frame = Ref<Image>(frame);
  Image* window = NewImage(&frame->gameObject(), "CropWindow", kArea, Color::white(), 0);
  window->raycastTarget = false;
  panel->window = Ref<Image>(window);
  Text* empty = Words(&area->gameObject(), "NoPhotos", "No photos yet", 36, Anchor::Center, {0, 0}, {kArea.x - 40, 80});
  panel->empty = Ref<Text>(empty);

  Text* message = Left(Words(m.panel, "PhotoMessage", "", 28, Anchor::TopLeft, {kRight, kTop}, {kRightWidth, 150}));
  std::vector<Component*> placed;  // the add buttons and the thumbnails, in the order laid out below
  message->bestFit = true;
  panel->message = Ref<Text>(message);

  const bool canAsk = PickedFiles::CanAsk();
  const float buttonWidth = canAsk ? 272 : kRightWidth;
  Button* add = QuietButton(m.panel, "AddPhoto", "Add a photo", {buttonWidth, 90});
  placed.push_back(add);
  add->onClick.AddListener([panel = Ref<PhotosPanel>(panel)] {
    if (PhotosPanel* p = panel.get()) p->AskForFile(false);
  });
  if (canAsk) {
    Button* take = QuietButton(m.panel, "TakePhoto", "Take a photo", {buttonWidth, 90});
    placed.push_back(take);
    take->onClick.AddListener([panel = Ref<PhotosPanel>(panel)] {
      if (PhotosPanel* p = panel.get()) p->AskForFile(true);
    });
  }

  for (int i = 0; i < kShownPhotos; ++i) {
    Image* t = NewImage(m.panel, "Photo " + std::to_string(i + 1), kThumb, Color::white(), 0);
    placed.push_back(t);
    auto* b = t->gameObject().AddComponent<Button>();
    b->onClick.AddListener([panel = Ref<PhotosPanel>(panel), i] {
      if (PhotosPanel* p = panel.get()) p->Pick(i);
    });
    panel->thumbs[i] = Ref<Image>(t);
  }
  const float half = (kArea.x - 16) / 2;
  Button* remove = QuietButton(m.panel, "RemovePhoto", "Remove", {half, 66});
  Put(remove, Anchor::TopLeft, {kAreaLeft, kTop - kArea.y - 12}, {half, 66});
  remove->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->bestFit = true;
  Button* play = QuietButton(m.panel, "PlayPhoto", "Play it", {half, 66});
  Put(play, Anchor::TopLeft, {kAreaLeft + half + 16, kTop - kArea.y - 12}, {half, 66});
  play->onClick.AddListener([panel = Ref<PhotosPanel>(panel)] {
    if (PhotosPanel* p = panel.get()) p->PlaySelected();
  });
  panel->play = Ref<GameObject>(&play->gameObject());
  remove->onClick.AddListener([panel = Ref<PhotosPanel>(panel)] {
    if (PhotosPanel* p = panel.get()) p->TapRemove();
  });
  panel->remove = Ref<GameObject>(&remove->gameObject());
  panel->removeLabel = Ref<Text>(remove->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>());

  // Wide, the message, the add buttons and the thumbnails right of the crop area; on a narrow
  // (upright) canvas, under it, so the panel keeps within the screen's sides.
  auto* layout = m.root->AddComponent<ShapedLayout>();
  layout->canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
  GameObject* sheet = m.panel;
  layout->layOut = [=](Vector2 canvasSize) {
    const float width = PanelWidthOn(canvasSize.x, kPanel.x);
    const bool narrow = width < kPanel.x;
    const float left = narrow ? kAreaLeft : kRight, columnWidth = narrow ? width - 2 * kAreaLeft : kRightWidth;
    const float top = narrow ? kTop - kArea.y - 100 : kTop;
    Put(message, Anchor::TopLeft, {left, top}, {columnWidth, 150});
    const float buttonWidth = canAsk ? (columnWidth - 16) / 2 : columnWidth;
    size_t k = 0;
    Put(placed[k++], Anchor::TopLeft, {left, top - 166}, {buttonWidth, 90});
    if (canAsk) Put(placed[k++], Anchor::TopLeft, {left + columnWidth - buttonWidth, top - 166}, {buttonWidth, 90});
    float bottom = 0;
    for (int i = 0; k < placed.size(); ++i, ++k) {
      const int col = i % 4, row = i / 4;
      const float y = top - 262 - row * (kThumb.y + 14);
      Put(placed[k], Anchor::TopLeft, {left + col * (kThumb.x + 20), y}, kThumb);
      bottom = std::min(bottom, y - kThumb.y);
    }
    SizeModal(sheet, {width, narrow ? -bottom + 40 : kPanel.y}, canvasSize);
  };
  layout->Refresh();
  return panel;
}

// Opens the panel when the gate lets a grown-up through; made by the settings row in whatever
// scene it is pressed.
class PhotosDoor : public Component {
 public:
  void OnEnable() override {
    MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(this, &PhotosDoor::OnGate), true);
  }
  void OnDisable() override {
    MessageBus::RemoveListener(msg::PARENTGATERETURN, Listener::Of(this, &PhotosDoor::OnGate), true);
  }
  void OnGate(const Message& message) {
    if (message.AsString() != msg::linkkind::photos) return;
    if (!ParentLock::IsApproving(message.sender)) {
      Log::Warning("Not opening the photos: the answer did not come from the parent gate");
      return;
    }
    if (!panel_.get()) panel_ = Ref<PhotosPanel>(Build());
    panel_->Open();
  }

 private:
  Ref<PhotosPanel> panel_;
};

void AskTheGate() {
  GameObject* door = GameObject::Find("PhotosDoor");
  if (!door) {
    door = GameObject::Create("PhotosDoor");
    door->AddComponent<PhotosDoor>();
  }
  MessageBus::Send(door, msg::PARENTGATE, std::string(msg::gatecode::PHOTOS));
}

}  // namespace

void OfferPhotosInSettings() { SettingsExtras::Add({"Photos", "puzzle", "My photos", AskTheGate}); }

}  // namespace app
