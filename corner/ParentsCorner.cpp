#include "corner/ParentsCorner.h"

#include <algorithm>
#include <vector>

#include "catalogue/Messages.h"
#include "corner/PlayRecord.h"
#include "grownups/GrownUpsParts.h"
#include "grownups/SettingsExtras.h"
#include "look/Look.h"
#include "pictures/Pictures.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "shell/ParentLock.h"
#include "stickers/StickerParts.h"

using namespace engine;
using namespace engine::ui;

namespace corner {

namespace {

namespace gu = app::grownups;

constexpr const char* kHostName = "ParentsCornerHost";
constexpr Vector2 kPage{1160, 600};
constexpr float kLeft = 44, kColumns = 8;

Text* LeftText(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Vector2 at,
               Vector2 size, bool bold = false) {
  Text* t = gu::Words(parent, name, text, fontSize, Anchor::TopLeft, at, size, bold);
  t->alignment = TextAnchor::MiddleLeft;
  t->bestFit = true;
  return t;
}

// One picture's cell: its sticker (faded until finished) over the counts it was finished at;
// PlaceCell gives it its place and size.
UIRect* Cell(GameObject* panel, int index, const app::PictureInfo& picture) {
  UIRect* cell = NewRect(panel, "Finished" + std::to_string(index + 1), {130, 144});
  std::string counts = CountsText(picture.puzzle);
  Image* sticker = NewImage(&cell->gameObject(), "Sticker", {100, 100}, Color::white(), 0);
  sticker->texture = app::StickerTexture(picture.puzzle);
  if (!sticker->texture) sticker->texture = app::PictureLibrary::Get().Thumbnail(index);
  sticker->preserveAspect = true;
  sticker->raycastTarget = false;
  if (counts.empty()) sticker->color = {1, 1, 1, 0.28f};
  Text* t = NewText(&cell->gameObject(), "Counts", counts, 26, {130, 36}, app::look::kInk);
  t->fontStyle = FontStyle::Bold;
  t->bestFit = true;
  t->raycastTarget = false;
  return cell;
}

void PlaceCell(UIRect* cell, Vector2 at, Vector2 size) {
  cell->Place(Anchor::TopLeft, at, size);
  const float side = std::max(24.0f, std::min(size.x - 14, size.y - 40));
  if (Transform* s = cell->transform().Find("Sticker"))
    s->gameObject().GetComponent<UIRect>()->Place(Anchor::Top, {0, 0}, {side, side}, true);
  if (Transform* t = cell->transform().Find("Counts"))
    t->gameObject().GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 0}, {size.x, 36}, true);
}

}  // namespace

void OfferCornerInSettings() {
  app::SettingsExtras::Add({"Corner", "trophy", "Parents' corner", [] {
                              if (ParentsCorner* c = ParentsCorner::InScene()) c->Ask();
                            }});
}

std::string PlayTimeText(int seconds) {
  int minutes = std::max(0, seconds) / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::string RestChoiceText(int minutes) { return minutes > 0 ? std::to_string(minutes) + " minutes" : "Off"; }

std::string CountsText(std::string_view puzzle) {
  std::string out;
  for (const auto& [pieces, wins] : FinishesOf(puzzle)) {
    if (!out.empty()) out += " \xC2\xB7 ";
    out += std::to_string(pieces);
  }
  return out;
}

ParentsCorner* ParentsCorner::InScene() {
  if (GameObject* host = GameObject::Find(kHostName)) return host->GetComponent<ParentsCorner>();
  return GameObject::Create(kHostName)->AddComponent<ParentsCorner>();
}

void ParentsCorner::OnEnable() {
  MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(this, &ParentsCorner::OnParentGateReturn), true);
}

void ParentsCorner::OnDisable() {
  MessageBus::RemoveListener(msg::PARENTGATERETURN, Listener::Of(this, &ParentsCorner::OnParentGateReturn), true);
}

void ParentsCorner::Ask() { MessageBus::Send(this, msg::PARENTGATE, std::string(msg::gatecode::CORNER)); }

void ParentsCorner::OnParentGateReturn(const Message& message) {
  if (message.AsString() != msg::linkkind::corner) return;
  if (!ParentLock::IsApproving(message.sender)) {
    Log::Warning("Not opening the parents' corner: the answer did not come from the parent gate");
    return;
  }
  Open();
}

void ParentsCorner::Close() {
  if (GameObject* page = page_.get()) GameObject::Destroy(page);
  page_.reset();
}

void ParentsCorner::NextRestChoice() {
  int next = corner::NextRestChoice(RestAfterMinutes());
  SetRestAfterMinutes(next);
  RestTaken();  // a break set now comes after that much play from now
  if (Text* label = restLabel_.get()) label->set_text(RestChoiceText(next));
  Log::Info("a rest after: " + RestChoiceText(next));
}

void ParentsCorner::Open() {
  Close();
  FlushPlay();  // what the page shows is what is stored
  GameObject* canvas = NewCanvas("ParentsCorner", 150);
  page_ = Ref<GameObject>(canvas);
  gu::Modal m = gu::NewModal(canvas, "CornerPanel", kPage, "trophy", "Parents' corner");
  m.root->SetActive(true);
  Ref<ParentsCorner> self(this);
  gu::CloseButton(m.panel, "closeCorner")->onClick.AddListener([self] {
    if (ParentsCorner* c = self.get()) c->Close();
  });

  Text* today = LeftText(m.panel, "PlayedToday", "Played today: " + PlayTimeText(SecondsToday()), 36, {}, {520, 58}, true);
  Text* week = LeftText(m.panel, "PlayedWeek", "The last 7 days: " + PlayTimeText(SecondsLastDays(7)), 36, {}, {520, 58},
                        true);
  Text* restWords = LeftText(m.panel, "RestLabel", "A rest after", 34, {}, {220, 84});
  Button* rest = gu::QuietButton(m.panel, "RestAfter", RestChoiceText(RestAfterMinutes()), {320, 84}, "timer");
  if (Transform* label = rest->transform().Find("Label")) restLabel_ = label->gameObject().GetComponent<Text>();
  rest->onClick.AddListener([self] {
    if (ParentsCorner* c = self.get()) c->NextRestChoice();
  });
  Text* restNote = LeftText(
      m.panel, "RestNote",
      "of play, counted from now: the puzzle under way is finished, then a calm screen rests until a grown-up ends it.", 24,
      {}, {100, 84});
  Text* finished = LeftText(m.panel, "FinishedNote", "Finished pictures, with the piece counts:", 30, {}, {100, 44});
  const auto& pictures = app::PictureLibrary::Get().pictures();
  std::vector<UIRect*> cells;
  for (int i = 0; i < static_cast<int>(pictures.size()); ++i) cells.push_back(Cell(m.panel, i, pictures[i]));

  // Wide, two columns of words over a row of eight stickers; on a narrow (upright) canvas, the
  // words one under another and fewer stickers a row, so nothing is cut off at the screen's edge.
  auto* layout = m.root->AddComponent<gu::ShapedLayout>();
  layout->canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
  GameObject* panel = m.panel;
  layout->layOut = [=](Vector2 canvasSize) {
    const float width = gu::PanelWidthOn(canvasSize.x, kPage.x);
    const bool narrow = width < kPage.x;
    const float inner = width - 2 * kLeft;
    float y = -112;
    gu::Put(today, Anchor::TopLeft, {kLeft, y}, {narrow ? inner : 520, 58});
    if (narrow) y -= 64;
    gu::Put(week, Anchor::TopLeft, {narrow ? kLeft : 600, y}, {narrow ? inner : 520, 58});
    y -= 80;
    gu::Put(restWords, Anchor::TopLeft, {kLeft, y}, {220, 84});
    gu::Put(rest, Anchor::TopLeft, {kLeft + 226, y}, {320, 84});
    if (narrow) {
      y -= 96;
      gu::Put(restNote, Anchor::TopLeft, {kLeft, y}, {inner, 110});
      y -= 126;
    } else {
      gu::Put(restNote, Anchor::TopLeft, {kLeft + 566, y}, {inner - 566, 84});
      y -= 104;
    }
    gu::Put(finished, Anchor::TopLeft, {kLeft, y}, {inner, 44});
    y -= 52;
    const int count = static_cast<int>(cells.size());
    const int columns = narrow ? std::max(3, static_cast<int>(inner / 150)) : static_cast<int>(kColumns);
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float cellWidth = inner / static_cast<float>(columns);
    const float room = gu::ModalRoom(canvasSize, false);
    const float wantHeight = narrow ? -y + rows * 150.0f + 24 : kPage.y;
    const float height = std::min(std::max(wantHeight, kPage.y), room);
    const float cellHeight = std::min(150.0f, (height + y - 24) / static_cast<float>(rows));
    for (int i = 0; i < count; ++i) {
      Vector2 at{kLeft + cellWidth * static_cast<float>(i % columns), y - cellHeight * static_cast<float>(i / columns)};
      PlaceCell(cells[static_cast<size_t>(i)], at, {cellWidth - 6, cellHeight - 6});
    }
    gu::SizeModal(panel, {width, height}, canvasSize);
  };
  layout->Refresh();
}

}  // namespace corner
